// The programs' icons as the windows show them: read through Qt's SVG
// plugins from the compiled-in resources, at 16 and 32 pixels, each a
// picture of its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <cstdlib>
#include <map>
#include <set>

#include "icons/program_icons.hpp"

namespace {

QImage Rendered(const std::string& picture, int size) {
  return QIcon(QString::fromStdString(picture)).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ProgramIcons, EveryProgramWithAWindowHasOne) {
  const std::vector<std::string> programs = icons::Programs();
  const std::set<std::string> named(programs.begin(), programs.end());
  for (const char* program :
       {"Menu", "Morvane", "Dakrit", "Seplin", "Tavrel", "Ursanth", "Brennick", "Gaspoll", "Pelvion", "Kulmeth",
        "Gorvash"}) {
    EXPECT_TRUE(named.count(program)) << program;
    EXPECT_EQ(icons::ProgramIcon(program), std::string(":/icons/") + program + ".svg");
  }
  EXPECT_EQ(programs.size(), 11u);
  // The programs without a window, and names of no program.
  for (const char* other : {"Mirenas", "Ardenvik", "", "tavrel", "../Tavrel"}) {
    EXPECT_EQ(icons::ProgramIcon(other), "") << other;
  }
}

TEST(ProgramIcons, RenderAt16And32PixelsEachAPictureOfItsOwn) {
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg")) << "Qt's SVG image plugin is missing (libqt6svg6)";
  std::map<std::string, QImage> small;
  for (const std::string& program : icons::Programs()) {
    const std::string picture = icons::ProgramIcon(program);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(picture))) << picture;
    for (int size : {16, 32}) {
      const QImage image = Rendered(picture, size);
      ASSERT_EQ(image.size(), QSize(size, size)) << program;
      // The coloured tile fills the square but for its rounded corners, and
      // a light drawing stands on it.
      int opaque = 0;
      int light = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const QRgb pixel = image.pixel(x, y);
          if (qAlpha(pixel) > 128) ++opaque;
          if (qAlpha(pixel) > 200 && qGray(pixel) > 200) ++light;
        }
      }
      EXPECT_GT(opaque, size * size * 7 / 10) << program << " at " << size;
      EXPECT_GT(light, size * size / 10) << program << " at " << size;
    }
    small[program] = Rendered(picture, 16);
  }
  // At 16 pixels every icon differs plainly from every other one.
  for (auto a = small.begin(); a != small.end(); ++a) {
    for (auto b = std::next(a); b != small.end(); ++b) {
      long difference = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const QRgb p = a->second.pixel(x, y);
          const QRgb q = b->second.pixel(x, y);
          difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
      }
      EXPECT_GT(difference / (16 * 16), 40) << a->first << " and " << b->first;
    }
  }
}

}  // namespace
