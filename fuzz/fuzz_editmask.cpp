// Edit masks as models carry them, translated for Qt and applied to a real edit box: the
// translation never fails, Qt shows exactly the positions the translation expects, with its
// literals, and the texts read back from the box keep those positions.
// Input: the mask, a line break, then text typed into the box. Seeds: tests/fixtures/editmask.
#include "querybuilder/DDLabel_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace zv;

namespace {

QLineEdit *Box = nullptr;

void Check(bool Condition, const char *What) {
    if (Condition)
        return;
    std::fprintf(stderr, "failed: %s\n", What);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "fuzz_editmask";
    static char *Argv[] = {Name, nullptr};
    new QApplication(Argc, Argv);
    Box = new QLineEdit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QString Input =
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    const qsizetype Break = Input.indexOf(u'\n');
    const QString Mask = Input.left(Break < 0 ? Input.size() : Break);
    const QString Typed = Break < 0 ? QString() : Input.mid(Break + 1);

    const TEditMask M = TranslateEditMask(Mask, u'/', u':');
    if (M.InputMask.isEmpty()) {
        Check(M.Template.isEmpty(), "no mask, no positions");
        return 0;
    }
    // Only the blank suffix may hold a ';'.
    Check(M.InputMask.indexOf(u';') == M.InputMask.size() - 2, "no ';' before the blank");

    Box->setInputMask(M.InputMask);
    Box->setText(QString());
    const QString Empty = Box->displayText();
    Check(Empty.size() == M.Template.size(), "the box shows the positions");
    for (qsizetype i = 0; i < Empty.size(); ++i)
        Check(Empty[i] == (M.Template[i].unicode() <= 1 ? M.Blank : M.Template[i]),
              "the empty box shows blanks and the literals");

    Box->setText(Typed);
    const QString Display = Box->displayText();
    const QString Formatted = M.FormattedText(Display);
    Check(Formatted.size() == M.Template.size(), "the formatted text keeps the positions");
    Check(M.PlainText(Display).size() <= Formatted.size(), "the plain text is no longer");
    // Accepted input, which captions show, opens the box again as it was.
    if (Box->hasAcceptableInput()) {
        Box->setText(M.EditText(Formatted));
        Check(M.FormattedText(Box->displayText()) == Formatted, "the formatted text reads back");
    }
    return 0;
}
