/*
 * Fills the boxes of one form with their widest texts and checks each through the Qt view. The
 * caller's function names the boxes once the form is shown; each text is then followed from the
 * box to its line edit and on to the fit check. WidestDomainText helps callers find such a text
 * from a field's domain.
 */
#include "testing/qtprogram/form_boxes.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

#include <iostream>

#include "platform/qtview/form_window.hpp"
#include "testing/qtprogram/form_windows.hpp"
#include "testing/qtview/text_fit.hpp"

namespace qtprogram {

void ExpectBoxesShowWhole(fixture::Ledgers& ledgers, const std::string& exeName, const FormCase& form,
                          const std::function<std::vector<BoxValue>(forms::Form&)>& widest) {
  ForEachFormWindow(ledgers, exeName, {form}, [&](const FormCase& c, forms::Form& shown, qtview::FormWindow& window,
                                                 QuietServices& ui) {
    const std::vector<BoxValue> values = widest(shown);
    EXPECT_FALSE(values.empty()) << c.name << " names no box";
    bool offended = false;
    for (const BoxValue& v : values) {
      SCOPED_TRACE(c.name + " " + v.box->DisplayName() + " \"" + v.text + "\"");
      v.box->SetText(v.text);
      // Pending events are handled first, so that the line edit is examined after the view has had
      // its turn.
      QCoreApplication::processEvents();
      // A failed ASSERT leaves the lambda at once, so the remaining boxes and the picture are
      // skipped; a text that merely does not fit lets the loop go on.
      ASSERT_EQ(v.box->Text(), v.text) << "the box holds its widest value";
      const auto* edit = qobject_cast<const QLineEdit*>(window.WidgetOf(*v.box));
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text().toStdString(), v.text) << "the view shows what the box holds";
      const std::string offence = qtview::test::TextFitOffence(window, *v.box);
      if (!offence.empty()) {
        offended = true;
        ADD_FAILURE() << offence;
      }
    }
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front();
    if (offended) {
      // The window as the test saw it (the last box filled), for the one who
      // mends the form.
      const QString picture = QDir(QString::fromStdString(::testing::TempDir()))
                                  .filePath(QString::fromStdString("boxes-" + exeName + "-" + c.name + ".png"));
      window.ClientArea()->grab().save(picture, "PNG");
      std::cerr << c.name << " as the test saw it: " << picture.toStdString() << "\n";
    }
  });
}

std::string WidestDomainText(const FieldDomain& domain, int chars) {
  std::vector<std::string> candidates = {domain.high.ToText(), domain.low.ToText()};
  if (chars > 0) {
    candidates.push_back(std::string(static_cast<std::size_t>(chars), '9'));
    candidates.push_back("-" + std::string(static_cast<std::size_t>(chars - 1), '9'));
  }
  std::string widest;
  for (const std::string& text : candidates) {
    Currency value;
    // Only a strictly longer text replaces the current one, so on a tie the earlier candidate
    // stays. For a domain of -500 to 500 and 4 characters, 500 is taken first, -500 replaces it,
    // and 9999 is refused by the domain. With chars at 0 the result is empty.
    if (static_cast<int>(text.size()) <= chars && text.size() > widest.size() &&
        Fnc_DomainValue(domain, text, value)) {
      widest = text;
    }
  }
  return widest;
}

}  // namespace qtprogram
