#include "platform/widgets/picture_field.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "platform/widgets/modal_form.h"
#include "tests/platform/qstring_print.h"
#include "tests/support/scripted_prompts.h"
#include "tests/platform/run_modal.h"

namespace didur {
namespace {

// Amounts group thousands with a no-break space.
QString Nbsp(const char* text) { return QString(text).replace(u' ', QChar(0xA0)); }

TEST(PictureMask, DatesFollowTheirPictureAndEpoch) {
  struct Case {
    QString picture;
    QString text;
    int epoch;
    QDate expected;  // invalid: no date
  };
  const int this_year = QDate::currentDate().year();
  const Case cases[] = {
      {"yy-mm-dd", "06-01-15", 1950, QDate(2006, 1, 15)},
      {"yy-mm-dd", "49-12-31", 1950, QDate(2049, 12, 31)},
      {"yy-mm-dd", "50-01-01", 1950, QDate(1950, 1, 1)},
      {"yy-mm-dd", "99-06-30", 2000, QDate(2099, 6, 30)},
      {"yy-mm-dd", "  -  -  ", 1950, QDate()},
      {"yy-mm-dd", "06-1 -15", 1950, QDate()},   // incomplete
      {"yy-mm-dd", "06-02-30", 1950, QDate()},   // no such day
      {"yy/mm/dd", "07-03-05", 1950, QDate(2007, 3, 5)},
      {"dd-mm-yyyy", "15-01-2007", 1950, QDate(2007, 1, 15)},
      {"yyyy-mm-dd", "2008-12-31", 1950, QDate(2008, 12, 31)},
      {"yyyy", "2007", 1950, QDate(2007, 1, 1)},
      {"mm", "11", 1950, QDate(this_year, 11, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.picture + " " + c.text).toStdString());
    PictureMask mask(c.picture);
    EXPECT_EQ(mask.kind(), PictureKind::Template);
    EXPECT_TRUE(mask.IsDate());
    auto d = mask.ParseDate(c.text, c.epoch);
    EXPECT_EQ(d.has_value(), c.expected.isValid());
    if (d && c.expected.isValid()) {
      EXPECT_EQ(*d, c.expected);
      EXPECT_EQ(mask.FormatDate(*d), mask.Normalize(c.text));
    }
  }
  EXPECT_EQ(PictureMask("yy/mm/dd").Blank(), "  -  -  ");
  EXPECT_EQ(PictureMask("dd-mm-yyyy").Blank(), "  -  -    ");
  EXPECT_EQ(PictureMask("yy-mm-dd").FormatDate(QDate()), "  -  -  ");
}

TEST(PictureMask, NumbersFormatAndParse) {
  struct Case {
    QString picture;
    double value;
    QString shown;
  };
  const Case cases[] = {
      {"###,###.##", 1234.5, Nbsp("1 234,50")},   {"###,###.##", 0, "0,00"},
      {"###,###.##", -0.004, "0,00"},       {"###,###.##", -12.3, "-12,30"},
      {"##,###,###.##", 1234567.891, Nbsp("1 234 567,89")},
      {"###,###", 123456, Nbsp("123 456")},       {"##", 7, "7"},
      {"###,###.##", 1234567.5, Nbsp("1 234 567,50")},  // wider than the picture: shown whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    PictureMask mask(c.picture);
    EXPECT_EQ(mask.kind(), PictureKind::Number);
    EXPECT_EQ(mask.FormatNumber(c.value), c.shown);
  }
  EXPECT_EQ(PictureMask::ParseNumber(Nbsp("1 234,50")), 1234.5);
  EXPECT_EQ(PictureMask::ParseNumber("1 234,50"), 1234.5);
  EXPECT_EQ(PictureMask::ParseNumber("12.5"), 12.5);
  EXPECT_EQ(PictureMask::ParseNumber(""), 0.0);
  EXPECT_FALSE(PictureMask::ParseNumber("-").has_value());
  EXPECT_EQ(PictureMask("XXXX").kind(), PictureKind::FreeText);
  EXPECT_EQ(PictureMask("999").kind(), PictureKind::FreeText);
  EXPECT_EQ(PictureMask("99-999").kind(), PictureKind::Template);
}

// Types any character, Polish letters included (QTest's key clicks take
// ASCII only).
void TypeChar(QWidget* w, QChar c) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
  QApplication::sendEvent(w, &release);
}

// Keys: printable characters are typed; '<' is Backspace, '>' Delete,
// '^' Home, '$' End, '*' select all.
void TypeKeys(PictureField* f, const QString& keys) {
  for (QChar k : keys) {
    if (k == u'<') QTest::keyClick(f, Qt::Key_Backspace);
    else if (k == u'>') QTest::keyClick(f, Qt::Key_Delete);
    else if (k == u'^') QTest::keyClick(f, Qt::Key_Home);
    else if (k == u'$') QTest::keyClick(f, Qt::Key_End);
    else if (k == u'*') f->selectAll();
    else TypeChar(f, k);
  }
}

// Typing into every kind of picture.
TEST(PictureField, TypingFollowsThePicture) {
  struct Case {
    QString picture;
    QString start;  // null: the field as created
    QString keys;
    QString expected;
  };
  const Case cases[] = {
      {"yy-mm-dd", {}, "060115", "06-01-15"},
      {"yy-mm-dd", "06-01-15", "^07", "07-01-15"},        // overtype
      {"yy-mm-dd", {}, "6-1-", "6 -1 -  "},               // separator jumps on
      {"yy-mm-dd", {}, "a1b2", "12-  -  "},               // letters refused
      {"yy-mm-dd", "06-01-15", "<", "06-01-1 "},
      {"yy-mm-dd", "06-01-15", "<<<", "06-0 -  "},        // Backspace jumps the literal
      {"yy-mm-dd", "06-01-15", "^>", " 6-01-15"},
      {"yy-mm-dd", "06-01-15", "*9", "9 -  -  "},
      {"yy-mm-dd", {}, "0601159", "06-01-15"},            // nothing past the end
      {"yy/mm/dd", {}, "070305", "07-03-05"},
      {"dd-mm-yyyy", {}, "15012007", "15-01-2007"},
      {"yyyy-mm-dd", {}, "20081231", "2008-12-31"},
      {"yyyy", {}, "2007", "2007"},
      {"mm", {}, "1x2", "12"},
      {"99-999", {}, "00a950", "00-950"},
      {"9999-99", {}, "200701", "2007-01"},
      {"XX-XXX", {}, "a b-c", "a -b-c"},
      {"XXXX", {}, " a ", " a "},                         // blanks kept
      {"XXXX", {}, "abcdef", "abcd"},
      {"XXXXXX", {}, "Łódź", "Łódź"},
      {"999", {}, "1a2b3", "123"},
      {"99999999999999", {}, "12x34", "1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.picture + " [" + c.keys + "]").toStdString());
    PictureField f("E", c.picture);
    // An empty field is typed from its start, a filled one from its end.
    if (!c.start.isNull()) {
      f.SetText(c.start);
      f.setCursorPosition(f.text().size());
    }
    TypeKeys(&f, c.keys);
    EXPECT_EQ(f.Text().toStdString(), c.expected.toStdString());
  }
}

// Every template and date picture of the editors, typed as a clerk writes
// it: separators typed (taken as the literal, never as a character of a
// free place), years typed with four digits (the last two kept, never read
// as another date), and the same texts pasted.
TEST(PictureField, TemplatesTypedAsWritten) {
  struct Case {
    QString picture;
    QString keys;
    QString expected;
  };
  const Case cases[] = {
      // Postcodes: the employee's "X" places would take the dash.
      {"XX-XXX", "30-001", "30-001"},
      {"XX-XXX", "30001", "30-001"},
      {"XX-XXX", "3-001", "3 -001"},               // a separator typed early jumps on
      {"XX-XXX", "30--001", "30-001"},             // a separator twice is one
      {"99-999", "90-032", "90-032"},
      {"99-999", "90032", "90-032"},
      // Periods.
      {"9999-99", "2007-01", "2007-01"},
      {"9999-99", "200701", "2007-01"},
      {"9999-99", "2007-01-", "2007-01"},
      // Dates with a two-digit year.
      {"yy-mm-dd", "06-04-01", "06-04-01"},
      {"yy-mm-dd", "060401", "06-04-01"},
      {"yy-mm-dd", "200604", "20-06-04"},          // a valid date as typed
      {"yy-mm-dd", "2006-04-01", "06-04-01"},
      {"yy-mm-dd", "20060401", "06-04-01"},
      {"yy-mm-dd", "2006-04-0", "06-04-0 "},       // read anew as the keys come
      {"yy-mm-dd", "2006-1-1", "06-1 -1 "},        // not 20-06-11
      {"yy-mm-dd", "1949-05-01", "49-05-01"},
      {"yy-mm-dd", "01-04-2006", "06-04-01"},      // a whole date in the other order
      {"yy-mm-dd", "6-4-1", "6 -4 -1 "},
      {"yy-mm-dd", "0601159", "06-01-15"},         // a key too many is no year
      {"yy-mm-dd", "06-01-15-", "06-01-15"},
      {"yy/mm/dd", "07-03-05", "07-03-05"},
      {"yy/mm/dd", "2007-03-05", "07-03-05"},
      {"yy/mm/dd", "20070305", "07-03-05"},
      // The same rule with the year last (no window has this picture).
      {"dd-mm-yy", "01-04-06", "01-04-06"},
      {"dd-mm-yy", "01-04-2006", "01-04-06"},
      {"dd-mm-yy", "01042006", "01-04-06"},
      {"dd-mm-yy", "1-4-2006", "1 -4 -06"},
      {"dd-mm-yy", "2006-04-01", "01-04-06"},
      // Dates with a four-digit year.
      {"dd-mm-yyyy", "01-04-2006", "01-04-2006"},
      {"dd-mm-yyyy", "01042006", "01-04-2006"},
      {"dd-mm-yyyy", "1-04-2006", "1 -04-2006"},
      {"dd-mm-yyyy", "2006-04-01", "01-04-2006"},  // a whole date in the other order
      {"dd-mm-yyyy", "20060401", "20-06-0401"},    // digits alone go in the field's order
      {"yyyy-mm-dd", "2006-04-01", "2006-04-01"},
      {"yyyy-mm-dd", "20060401", "2006-04-01"},
      {"yyyy-mm-dd", "01-04-2006", "2006-04-01"},
      {"yyyy-mm-dd", "2006--04-01", "2006-04-01"},
      {"yyyy-mm-dd", "2006-04-01-", "2006-04-01"},
      {"yyyy", "2007", "2007"},
      {"mm", "04", "04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.picture + " [" + c.keys + "]").toStdString());
    PictureField f("E", c.picture);
    TypeKeys(&f, c.keys);
    EXPECT_EQ(f.Text().toStdString(), c.expected.toStdString());
  }

  // Pasted into an empty field; a whole date is read as written.
  const Case pasted[] = {
      {"XX-XXX", "30-001", "30-001"},
      {"99-999", "90-032", "90-032"},
      {"9999-99", "2007-03", "2007-03"},
      {"yy-mm-dd", "06-04-01", "06-04-01"},
      {"yy-mm-dd", "200604", "20-06-04"},
      {"yy-mm-dd", "2006-04-01", "06-04-01"},
      {"yy-mm-dd", "01-04-2006", "06-04-01"},
      {"yy-mm-dd", " 2006-04-01\n", "06-04-01"},
      {"yy/mm/dd", "2007-03-05", "07-03-05"},
      {"dd-mm-yy", "2006-04-01", "01-04-06"},
      {"dd-mm-yyyy", "01-04-2006", "01-04-2006"},
      {"dd-mm-yyyy", "2006-04-01", "01-04-2006"},
      {"yyyy-mm-dd", "2006-04-01", "2006-04-01"},
      {"yyyy-mm-dd", "01-04-2006", "2006-04-01"},
  };
  for (const Case& c : pasted) {
    SCOPED_TRACE((c.picture + " pasted [" + c.keys + "]").toStdString());
    PictureField f("E", c.picture);
    QApplication::clipboard()->setText(c.keys);
    QTest::keyClick(&f, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Text().toStdString(), c.expected.toStdString());
  }
}

// A four-digit year, and a whole date in the other order, is read only from
// keys typed in one go from the first place: after a move of the caret the
// keys are typed where it stands.
TEST(PictureField, AYearIsReadFromOneRunOfKeys) {
  struct Case {
    const char* picture;
    const char* after_a_move;  // "20", a move, "06-04-01"
    const char* in_one_go;     // "2006-04-01"
  };
  const Case cases[] = {
      {"yy-mm-dd", "20-06-04", "06-04-01"},
      {"dd-mm-yyyy", "20-06-0401", "01-04-2006"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    PictureField f("EData", c.picture);
    TypeKeys(&f, "20");
    QTest::keyClick(&f, Qt::Key_Left);
    QTest::keyClick(&f, Qt::Key_Right);
    TypeKeys(&f, "06-04-01");
    EXPECT_EQ(f.Text().toStdString(), c.after_a_move);
    f.SetText("");
    TypeKeys(&f, "2006-04-01");
    EXPECT_EQ(f.Text().toStdString(), c.in_one_go);
    TypeKeys(&f, "9");  // the caret stands after the last place
    EXPECT_EQ(f.Text().toStdString(), c.in_one_go);
  }
}

TEST(PictureField, EmptyDateReadsAsItsLiteralsAndTakesDates) {
  auto* f = PictureField::Date("EDataUr", "yy-mm-dd");
  std::unique_ptr<PictureField> owner(f);
  EXPECT_EQ(f->Text(), "  -  -  ");
  EXPECT_TRUE(f->IsEmpty());
  EXPECT_FALSE(f->DateValue().has_value());
  f->SetDate(QDate(2049, 12, 31));
  EXPECT_EQ(f->Text(), "49-12-31");
  EXPECT_EQ(f->DateValue(), QDate(2049, 12, 31));
  f->SetEpoch(2000);
  f->SetText("99-01-02");
  EXPECT_EQ(f->DateValue(), QDate(2099, 1, 2));
  f->SetText("");
  EXPECT_EQ(f->Text(), "  -  -  ");
  // Text set from a stored record that does not fit is fitted, never refused.
  f->SetText("0601");
  EXPECT_EQ(f->Text(), QString("06-1 -  "));
  f->SetText("06-01-15 extra");
  EXPECT_EQ(f->Text(), "06-01-15");
}

TEST(PictureField, AmountsTakeDigitsAndShowFormattedOnLeaving) {
  ModalForm form("Amounts");
  auto* grid = new QGridLayout(&form);
  auto* amount = new PictureField("Wynagrodz", "##,###,###.##");
  auto* count = new PictureField("C19", "###,###");
  AttachField(grid, 0, "Wyngrodzenie ", amount);
  AttachField(grid, 1, "Liczba", count);
  QString shown_amount;
  QString shown_count;
  testing::RunModal(form, [&] {
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, "12345678,999");  // eight digits and two decimals fit
    EXPECT_EQ(amount->text(), "12345678,99");
    QTest::keyClick(amount, Qt::Key_Return);   // leaves the field
    shown_amount = amount->text();
    count->selectAll();
    QTest::keyClicks(count, "1234,5");         // no decimals in a count
    QTest::keyClick(count, Qt::Key_Tab);
    shown_count = count->text();
  });
  EXPECT_EQ(shown_amount, Nbsp("12 345 678,99"));
  EXPECT_DOUBLE_EQ(amount->Value(), 12345678.99);
  EXPECT_EQ(shown_count, Nbsp("12 345"));
  amount->SetValue(-1234.5);
  EXPECT_EQ(amount->Text(), Nbsp("-1 234,50"));
  EXPECT_DOUBLE_EQ(amount->Value(), -1234.5);
}

TEST(PictureField, CaretToEndOnEntry) {
  ModalForm form("Params");
  auto* grid = new QGridLayout(&form);
  auto* month = PictureField::Date("Emiesiac", "mm");
  auto* year = PictureField::Date("EZaRok", "yyyy");
  month->SetCaretToEnd(true);
  AttachField(grid, 0, "Lista za miesiąc", month);
  AttachField(grid, 1, "Rok", year);
  month->SetText("03");
  int caret = -1;
  bool selected = true;
  testing::RunModal(form, [&] {
    year->setFocus();
    QTest::keyClick(year, Qt::Key_Backtab, Qt::ShiftModifier);
    caret = month->cursorPosition();
    selected = month->hasSelectedText();
  });
  EXPECT_EQ(caret, 2);
  EXPECT_FALSE(selected);
}

// A caret put at the end of a template, on entry (Tab or a click anywhere
// into a caret-to-end field) or by End, starts typing at the first place,
// whether the field is blank or full.
TEST(PictureField, TypingWithTheCaretPutAtTheEndStartsAtTheFirstPlace) {
  ModalForm form("UrzadSkarb");
  auto* grid = new QGridLayout(&form);
  auto* name = PictureField::Text("ENazwaUrzad", 30);
  auto* code = new PictureField("EKodUrzad", "99-999");
  auto* date = PictureField::Date("EDataUr", "yy-mm-dd");
  code->SetCaretToEnd(true);
  AttachField(grid, 0, "Nazwa :", name);
  AttachField(grid, 1, "Kod pocztowy :", code);
  AttachField(grid, 2, "Data urodzenia", date);
  struct Case {
    const char* how;
    QString start;
    std::function<void()> enter;
    const char* keys;
    QString expected;
  };
  testing::RunModal(form, [&] {
    const auto tab_in = [&] {
      name->setFocus();
      QTest::keyClick(name, Qt::Key_Tab);
    };
    const auto click_at = [&](int x) {
      return [&, x] {
        name->setFocus();
        QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(x, code->height() / 2));
      };
    };
    const Case cases[] = {
        {"Tab, blank", "", tab_in, "90032", "90-032"},
        {"Tab, full", "90-032", tab_in, "00-950", "00-950"},
        {"click on the first place, blank", "", click_at(4), "91-100", "91-100"},
        {"click past the text, blank", "", click_at(code->width() - 4), "91100", "91-100"},
        {"click past the text, full", "90-032", click_at(code->width() - 4), "00950", "00-950"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.how);
      code->SetText(c.start);
      c.enter();
      EXPECT_EQ(code->cursorPosition(), 6);
      QTest::keyClicks(code, c.keys);
      EXPECT_EQ(code->Text().toStdString(), c.expected.toStdString());
    }
    date->setFocus();
    date->SetText("06-01-15");
    QTest::keyClick(date, Qt::Key_End);
    QTest::keyClicks(date, "07");
    EXPECT_EQ(date->Text().toStdString(), "07-01-15");
  });
}

// An editor with F1 hooks on some fields and a window F1 key.
class PickerForm : public ModalForm {
 public:
  PickerForm() : ModalForm("DaneZlecenie") {
    auto* grid = new QGridLayout(this);
    index = AttachField(grid, 0, "Indeks osób ", PictureField::Text("EIndeksOsob", 15), "F1",
                        "ABtnOsoba");
    date = AttachField(grid, 1, "Data zawarcia", PictureField::Date("EDataZlecenia", "yy-mm-dd"),
                       "D", "ABtnData");
    place = AttachField(grid, 2, "Miejsce ", PictureField::Text("EMiejsce", 30));
    index.field->SetF1Handler([this] { ++person_picks; });
    date.field->SetF1Handler([this] { throw std::runtime_error("Calendar failed"); });
    OnClick(index.button, [this] { ++person_picks; });
    AddFunctionKey(Qt::Key_F1, [this] { ++window_f1; });
  }
  AttachedField index, date, place;
  int person_picks = 0;
  int window_f1 = 0;
};

TEST(PictureField, F1HookRunsTheFieldsPickerAndOtherwisePassesOn) {
  testing::ScriptedPrompts prompts;
  prompts.Expect("Calendar failed");
  PickerForm form;
  testing::RunModal(form, [&] {
    form.index.field->setFocus();
    QTest::keyClick(form.index.field, Qt::Key_F1);
    form.place.field->setFocus();
    QTest::keyClick(form.place.field, Qt::Key_F1);     // no hook: the window's key
    form.date.field->setFocus();
    QTest::keyClick(form.date.field, Qt::Key_F1);      // throws: reported
    QTest::mouseClick(form.index.button, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), form.date.field);  // buttons take no focus
  });
  EXPECT_EQ(form.person_picks, 2);
  EXPECT_EQ(form.window_f1, 1);
  EXPECT_EQ(form.index.label->buddy(), form.index.field);
  EXPECT_EQ(form.findChild<QPushButton*>("ABtnData")->text(), "D");
}

TEST(PictureField, EnterMovesOnAndEscCancelsFromAnyField) {
  PickerForm form;
  QWidget* after_index = nullptr;
  QWidget* after_date = nullptr;
  ModalResult r = testing::RunModal(form, [&] {
    form.index.field->setFocus();
    QTest::keyClick(form.index.field, Qt::Key_Return);
    after_index = QApplication::focusWidget();
    QTest::keyClicks(form.date.field, "0601");
    QTest::keyClick(form.date.field, Qt::Key_Return);
    after_date = QApplication::focusWidget();
    QTest::keyClick(form.place.field, Qt::Key_Escape);
  });
  EXPECT_EQ(after_index, form.date.field);
  EXPECT_EQ(after_date, form.place.field);
  EXPECT_EQ(r, ModalResult::Cancel);
}

TEST(PictureField, LeavingAFieldRunsItsExitActionGuarded) {
  testing::ScriptedPrompts prompts;
  prompts.Expect("Bad date");
  PickerForm form;
  int left_index = 0;
  form.index.field->SetOnExit([&] { ++left_index; });
  form.date.field->SetOnExit([&] { throw std::runtime_error("Bad date"); });
  bool open = false;
  testing::RunModal(form, [&] {
    form.index.field->setFocus();
    QTest::keyClick(form.index.field, Qt::Key_Return);  // leaves the index field
    QTest::keyClick(form.date.field, Qt::Key_Tab);      // leaves the date field: throws
    open = form.isVisible();
  });
  EXPECT_EQ(left_index, 1);
  EXPECT_TRUE(open);
}

}  // namespace
}  // namespace didur
