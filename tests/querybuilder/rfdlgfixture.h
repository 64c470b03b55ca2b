#pragma once

// UI services for the dialog tests: prompts answered and recorded, modal dialogs shown and
// handed to a test's function, help requests recorded.
#include "testutil.h"
#include "widgettest.h"

#include <QDialog>

#include <functional>

class TDialogUI : public TRecordingUI {
public:
    QStringList Questions;
    bool Answer = true;
    QStringList HelpFiles;
    // Fills in the shown dialog; its result is the dialog's result code.
    std::function<int(QDialog &)> OnExec;

    bool AskYesNo(const QString &, const QString &Text, bool) override {
        Questions << Text;
        return Answer;
    }
    bool ShowHelp(const QString &FileName, quint32, quint32 Data) override {
        HelpFiles << FileName + '#' + QString::number(Data);
        return true;
    }
    // Shows the dialog, as exec() does, so its show handling runs.
    int ExecDialog(QDialog &Dialog) override {
        Dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
        const int Result = OnExec ? OnExec(Dialog) : QDialog::Rejected;
        Dialog.hide();
        return Result;
    }
};

// A test with TDialogUI installed.
class TDialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TDialogUI UI;
    const TServicesGuard Services{&UI};
};
