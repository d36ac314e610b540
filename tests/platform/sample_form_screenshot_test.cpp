// A sample window built with the form kit, grabbed offscreen to PNG: later
// windows can be looked at the same way. One copy stays in the build folder
// (screenshots/formkit_sample.png).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include "platform/grid_contract.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/qt_prompts.h"
#include "tests/support/image_colours.h"

namespace didur {
namespace {

// The constructor builds the whole window from top to bottom: picture fields in a group box, a
// grid over model_, a header bar and two buttons. The values are fixed, so the picture does not
// depend on any data files.
class SampleForm : public ModalForm {
 public:
  SampleForm() : ModalForm("SampleForm") {
    setWindowTitle("Zlecenia");
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox("Dane umowy", this);
    auto* grid = new QGridLayout(group);
    AttachField(grid, 0, "Indeks osób ", PictureField::Text("EIndeksOsob", 15), "F1", "BOsoba")
        .field->SetText("KOW001");
    AttachField(grid, 1, "Data zawarcia", PictureField::Date("EDataZlecenia", "yy-mm-dd"), "D",
                "BData")
        .field->SetDate(QDate(2007, 3, 15));
    // Left without a date, so the picture also shows an empty date field.
    AttachField(grid, 2, "Termin do", PictureField::Date("EDataDo", "yy-mm-dd"), "D", "BDataDo");
    AttachField(grid, 3, "Kod pocztowy :", new PictureField("EKod", "99-999")).field->SetText("90-001");
    AttachField(grid, 4, "Wyngrodzenie ", new PictureField("EWynagrodz", "##,###,###.##"))
        .field->SetValue(2345.67);
    // Spare width goes to column 3, so the other columns are not pulled apart when the window is
    // wider than they need.
    grid->setColumnStretch(3, 1);
    layout->addWidget(group);

    // The columns have to exist first: QStandardItemModel refuses header data for a section out of
    // range.
    model_.setColumnCount(4);
    const QStringList fields{"IndeksOsob", "zleceniobiorca1", "DataZlecenia", "Wynagrodz"};
    // The names go in under kFieldNameRole, not as visible captions. They have to be spelled as in
    // SetColumns below and stand in the order in which appendRow gives the items.
    for (int c = 0; c < 4; ++c) model_.setHeaderData(c, Qt::Horizontal, fields[c], kFieldNameRole);
    const struct {
      const char* index;
      const char* name;
      const char* date;
      double amount;
    } rows[] = {{"KOW001", "Kowalski", "07-03-15", 2345.67},
                {"NOW002", "Nowak", "07-04-01", 1200},
                {"WIS003", "Wiśniewska", "07-05-20", 15000.5},
                {"ŻÓŁ004", "Żółkiewski", "07-06-30", 830.25}};
    for (const auto& r : rows) {
      auto* amount = new QStandardItem;
      // Stored as a number, not as text; this is the one column that is given a picture,
      // "###,##0.00".
      amount->setData(r.amount, Qt::EditRole);
      model_.appendRow({new QStandardItem(r.index), new QStandardItem(r.name),
                        new QStandardItem(r.date), amount});
    }
    grid_ = new DataGrid("XDBGrid1", this);
    grid_->setModel(&model_);
    grid_->SetColumns({{"IndeksOsob", "Indeks\nOsob", {}, 8},
                       {"zleceniobiorca1", "Zleceniobiorca", {}, 16},
                       {"DataZlecenia", "Data\nzawarcia", {}, 9},
                       {"Wynagrodz", "Wynagrodzenie", "###,##0.00", 12}});
    grid_->SetSortIndicator(0, SortIndicator::Ascending);
    grid_->SetCurrentRow(1);
    // Only the grid has a stretch factor, so it takes the extra height.
    layout->addWidget(grid_, 1);

    auto* bar = new HeaderBar("OvcButtonHeader1", this);
    // The two empty captions are added as sections too.
    for (const char* caption : {"- Dodaj", "- Kasuj", "- szukaj", "- zmiana klucza",
                                "- zestawienie", "Wydruki dokumentów", "", ""})
      bar->AddSection(caption);
    layout->addWidget(bar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("Zapisz", this);
    auto* cancel = new QPushButton("Anuluj", this);
    BindButton(ok, ModalResult::Ok);
    BindButton(cancel, ModalResult::Cancel);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(640, 520);
  }

 private:
  // A member is destroyed before the base class deletes the child widgets, so the model goes
  // before the grid that shows it.
  QStandardItemModel model_;
  DataGrid* grid_;
};

TEST(SampleFormScreenshot, GrabsANonBlankPicture) {
  InstallPolishTranslations();
  SampleForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QImage image = form.grab().toImage();
  ASSERT_FALSE(image.isNull());
  // Holds at a device pixel ratio of 1, since the grab is measured in device pixels and the form
  // in logical ones.
  EXPECT_EQ(image.size(), form.size());

  // Non-blank: many colours (text, frames, selection), and no single colour
  // covering nearly everything.
  const testing::ColourSpread spread = testing::SampleColours(image);
  EXPECT_GT(spread.colours, 20);
  // With 10000 samples the commonest colour has to stay below 9500. The multiplication comes first
  // because 95 / 100 in whole numbers is 0.
  EXPECT_LT(spread.dominant, spread.samples * 95 / 100);

  ASSERT_TRUE(image.save("formkit_sample.png"));
  EXPECT_GT(QFileInfo("formkit_sample.png").size(), 1000);
  // save() does not create folders, so the path is made first; mkpath also succeeds when it is
  // already there.
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  EXPECT_TRUE(image.save(DIDUR_SCREENSHOT_DIR "/formkit_sample.png"));
}

}  // namespace
}  // namespace didur
