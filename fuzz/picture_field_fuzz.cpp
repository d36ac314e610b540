// Keys typed into a picture field of each kind of mask: free text, digits,
// the postal code and account literals, dates of two and four-digit years,
// amounts and counts. Input: the field's number, then two bytes a key (the
// key from a table, its modifiers). Checks the field's promises: a template
// field always holds its picture's length with the literals in place, a free
// one never more than its length.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QKeyEvent>

#include "fuzz/fuzz_support.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/picture_mask.h"

using namespace didur;

namespace {

const char* const kPictures[] = {"XXXXXXXXXX", "9999999999", "99-999",     "9999-99",    "yy-mm-dd",
                                 "yyyy-mm-dd", "###,###.##", "##,###,###", "###,###",    "X"};

struct Key {
  int key;
  const char* text;
};
const Key kKeys[] = {
    {Qt::Key_Left, ""},      {Qt::Key_Right, ""},     {Qt::Key_Home, ""},      {Qt::Key_End, ""},
    {Qt::Key_Backspace, ""}, {Qt::Key_Delete, ""},    {Qt::Key_Insert, ""},    {Qt::Key_Space, " "},
    {Qt::Key_0, "0"},        {Qt::Key_1, "1"},        {Qt::Key_5, "5"},        {Qt::Key_9, "9"},
    {Qt::Key_A, "a"},        {Qt::Key_Z, "Z"},        {Qt::Key_Minus, "-"},    {Qt::Key_Comma, ","},
    {Qt::Key_Period, "."},   {Qt::Key_Slash, "/"},    {Qt::Key_unknown, "ą"},  {Qt::Key_unknown, "Ł"},
    {Qt::Key_A, ""},         {Qt::Key_V, ""},         {Qt::Key_X, ""},         {Qt::Key_Z, ""},
    {Qt::Key_Return, "\r"},  {Qt::Key_Tab, "\t"},     {Qt::Key_unknown, "\x7f"}, {Qt::Key_unknown, "12,5"},
};

std::vector<std::unique_ptr<PictureField>>& Fields() {
  static std::vector<std::unique_ptr<PictureField>> fields;
  return fields;
}

}  // namespace

namespace {
QApplication* application = nullptr;
}  // namespace

extern "C" void DidurFuzzReplayDone() {
  Fields().clear();
  delete application;
  application = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  application = new QApplication(*argc, *argv);
  for (const char* picture : kPictures)
    Fields().push_back(std::make_unique<PictureField>(QStringLiteral("Pole"), QString::fromLatin1(picture)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  PictureField& field = *Fields()[in.Byte() % Fields().size()];
  field.SetText(QString());
  field.setCursorPosition(0);
  const PictureMask& mask = field.mask();
  while (in.Left() >= 2) {
    const Key& key = kKeys[in.Byte() % std::size(kKeys)];
    const std::uint8_t m = in.Byte();
    Qt::KeyboardModifiers mods;
    if (m & 1) mods |= Qt::ShiftModifier;
    if (m & 2) mods |= Qt::ControlModifier;
    const QString text = (m & 2) ? QString() : QString::fromUtf8(key.text);
    QKeyEvent press(QEvent::KeyPress, key.key, mods, text);
    QCoreApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key, mods, text);
    QCoreApplication::sendEvent(&field, &release);
    const QString now = field.Text();
    if (mask.kind() == PictureKind::Template && (now.size() != mask.length() || !mask.Conforms(now))) std::abort();
    if (mask.kind() == PictureKind::FreeText && now.size() > mask.length()) std::abort();
    (void)field.IsEmpty();
    (void)field.Value();
    (void)field.DateValue();
  }
  return 0;
}
