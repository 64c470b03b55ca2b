// The wizard library's three exports. Nothing is thrown across them: each catches everything.
#include "datamodel/zvglobal.h"
#include "wizard/MFGlobal.h"
#include "wizard/UMFMainForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>

#define MF_EXPORT extern "C" __attribute__((visibility("default")))

namespace zv {

namespace {

// Runs the window on a fresh model loaded from the host's text; true when the user finished
// and the host was handed the new text.
bool RunWizard() {
    if (!MFCallbackDBInfo || !MFGetStructureText || !MFSetStructureText || !MFFreeText)
        return false;
    // Deferred deletions of the window's parts run before the library's code may go.
    const auto Flush =
        qScopeGuard([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    TYDBStructure Model;
    Model.DMOptions()->SetMultiDB(true);
    Model.SetDatabaseInfo(MFCallbackDBInfo.get());
    {
        char *Text = MFGetStructureText();
        if (!Text)
            return false;
        const auto Free = qScopeGuard([Text] { MFFreeText(Text); });
        Model.SetStructureAsText(Text);
    }
    // The window goes before the model it shows.
    bool Finished = false;
    {
        TMainForm Form(&Model);
        Finished = Form.exec() == QDialog::Accepted;
    }
    if (!Finished)
        return false;
    char *Result = Model.GetStructureAsText();
    const auto Free = qScopeGuard([Result] { DisposeAnsiText(Result); });
    MFSetStructureText(Result);
    return true;
}

} // namespace

} // namespace zv

MF_EXPORT uint8_t initwizard(TWizTextFunc GetStructureText, TWizTextProc SetStructureText,
                             TWizTextFunc DatabaseNames, TWizWideTextFunc GetCurrentDbName,
                             TWizWideTextProc SetCurrentDbName, TWizTextFunc TableNames,
                             TWizFieldsFunc Fields, TWizTextFunc Links, TWizBoolFunc Connected,
                             TWizTextProc FreeText) {
    using namespace zv;
    try {
        MFGetStructureText = GetStructureText;
        MFSetStructureText = SetStructureText;
        MFFreeText = FreeText;
        MFCallbackDBInfo = std::make_unique<TYCallbackDBInfo>();
        MFCallbackDBInfo->SetCallbacks(DatabaseNames, GetCurrentDbName, SetCurrentDbName,
                                       TableNames, Fields, Links, Connected, FreeText);
        return 1;
    } catch (...) {
        return 0;
    }
}

MF_EXPORT uint8_t runwizard() {
    try {
        return zv::RunWizard() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

MF_EXPORT uint8_t donewizard() {
    try {
        zv::MFCallbackDBInfo.reset();
    } catch (...) {
    }
    return 1;
}
