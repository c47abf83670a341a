// The reader against a PDF written by Qt with known texts at known places.
#include "testing/pdf/pdf_reader.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Draws two pages at known points and expects the reader to return their size, text and positions,
// and TextAt to reject text that is shifted, absent or out of order.
TEST(PdfReader, PagesTheirSizeAndEachCharacterWithItsBox) {
  // QGuiApplication keeps referring to argc and argv, so they are declared before it and outlive
  // it.
  int argc = 1;
  char name[] = "pdf_reader_test";
  char* argv[] = {name, nullptr};
  // Lets the test run without a display; a platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "pdf_reader_test.pdf";
  {
    // The block ends the painter first and the writer after it, which completes the file before
    // Read opens it.
    QPdfWriter writer(QString::fromStdString(path.string()));
    // At 72 dots per inch one painter unit is one point, the unit of the glyph boxes.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(11, 5), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont font(QStringLiteral("IPAMincho"));
    font.setPixelSize(10);
    painter.setFont(font);
    // drawText takes the baseline; adding the ascent puts the top of the text at the wanted y.
    const double ascent = QFontMetricsF(font, &writer).ascent();
    // "A1" cell by cell (0.1 inch apart) with its top at (72, 36); "漢" below.
    painter.drawText(QPointF(72, 36 + ascent), QStringLiteral("A"));
    painter.drawText(QPointF(79.2, 36 + ascent), QStringLiteral("1"));
    painter.drawText(QPointF(72, 72 + ascent), QStringLiteral("漢"));
    writer.newPage();
    painter.drawText(QPointF(10, 10 + ascent), QStringLiteral("B"));
  }
  const testpdf::Document doc = testpdf::Read(path.string());
  ASSERT_TRUE(doc.read);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_NEAR(doc.pages[0].width, 792, 0.01);
  EXPECT_NEAR(doc.pages[0].height, 360, 0.01);
  EXPECT_EQ(doc.pages[0].Text(), "A1漢");
  EXPECT_TRUE(testpdf::TextAt(doc.pages[0], "A1", 72, 36, 7.2));
  EXPECT_TRUE(testpdf::TextAt(doc.pages[0], "漢", 72, 72, 7.2));
  EXPECT_FALSE(testpdf::TextAt(doc.pages[0], "A1", 72, 40, 7.2));  // 4 pt off
  EXPECT_FALSE(testpdf::TextAt(doc.pages[0], "A2", 72, 36, 7.2));  // no "2"
  // "1" is found at 79.2, but then "A" is expected at 86.4 and lies at 72.
  EXPECT_FALSE(testpdf::TextAt(doc.pages[0], "1A", 79.2, 36, 7.2));  // the order counts
  EXPECT_TRUE(testpdf::TextAt(doc.pages[1], "B", 10, 10, 7.2));
  EXPECT_FALSE(testpdf::Read((path.parent_path() / "none.pdf").string()).read);

  // x is 10 * 0.039375 + 12 / 10 = 1.59375 inch, times 72 = 114.75; y is 5 * 0.039375 + 3 / 6 =
  // 0.696875 inch, times 72 = 50.175.
  const testpdf::Point cell = testpdf::GridCell(12, 3, 10, 5);
  EXPECT_NEAR(cell.x, 114.75, 1e-9);
  EXPECT_NEAR(cell.y, 50.175, 1e-9);
}

}  // namespace
