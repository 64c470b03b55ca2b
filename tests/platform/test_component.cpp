/*
 * Tests component lifetime and the UI-service helpers. A component registered through
 * FreeNotification hears opRemove when the other component is destroyed, and can clear its
 * pointer; an owner deletes what it owns. Guarded runs an action and passes any exception's text
 * to the UI services that a TServicesGuard installs. Facts added while the exception unwinds are
 * shown under the message. The save chooser runs as a real QFileDialog, driven by a zero-delay
 * timer that fires inside the dialog's modal loop.
 */
#include "platform/component.h"
#include "platform/uiservices.h"
#include "testutil.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace zv;

namespace {

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    QObject *Watched = nullptr;
    // Clearing Watched on opRemove keeps the pointer from dangling once the watched component is
    // gone. Removals of other components are ignored.
    void Notification(QObject *AComponent, TOperation Operation) override {
        if (Operation == opRemove && AComponent == Watched)
            Watched = nullptr;
    }
};

class TFakeUI : public TUIServices {
public:
    QString Shown;
    void ShowError(const QString &Text) override { Shown = Text; }
};

} // namespace

TEST(Component, ClearsReferenceWhenTheOtherIsDestroyed) {
    TWatcher W;
    auto Other = std::make_unique<TComponent>();
    W.Watched = Other.get();
    // Without this registration, destroying Other would send W nothing, and Watched would still
    // hold the freed address.
    W.FreeNotification(Other.get());
    Other.reset();
    EXPECT_EQ(W.Watched, nullptr);
}

TEST(Component, OwnerFreesOwnedAndNoNotificationAfterRemove) {
    auto Owner = std::make_unique<TComponent>();
    auto *Owned = new TWatcher(Owner.get());
    Owned->SetName(QStringLiteral("Owned"));
    EXPECT_EQ(Owned->Owner(), Owner.get());
    EXPECT_EQ(Owner->findChild<QObject *>(QStringLiteral("Owned")), Owned);

    TComponent Other;
    Owned->Watched = &Other;
    Owned->FreeNotification(&Other);
    // Unregistering first means that Other, destroyed at the end of the test after Owner has freed
    // Owned, has no one left to notify.
    Owned->RemoveFreeNotification(&Other);
    Owner.reset(); // frees Owned; Other must not call into it later
    SUCCEED();
}

TEST(Component, StateAndLoaded) {
    TComponent C;
    C.SetComponentState(csLoading, true);
    EXPECT_TRUE(C.IsLoading());
    // Loaded clears the csLoading flag set above.
    C.Loaded();
    EXPECT_FALSE(C.IsLoading());
}

TEST(UIServices, HourglassSetsAndRestoresTheCursor) {
    {
        // THourglass puts a wait cursor on the override stack for its lifetime and takes it off on
        // destruction.
        THourglass Wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(UIServices, GuardedHandsExceptionsToTheHandler) {
    TFakeUI Fake;
    // While this guard lives, the UI services point at Fake, so Guarded's error text lands in
    // Fake.Shown.
    const TServicesGuard Services(&Fake);
    Guarded([] { throw Exception(QStringLiteral("boom")); });
    EXPECT_EQ(Fake.Shown, QStringLiteral("boom"));
    // A thrown value outside any exception class, here an int, is still caught and reported with
    // the fixed text.
    Guarded([] { throw 42; });
    EXPECT_EQ(Fake.Shown, QStringLiteral("Unknown exception"));
}

// Facts added on the way out reach the handler below the message; the message and the class
// stay as raised.
TEST(UIServices, HandlerShowsTheFactsAddedOnTheWay) {
    const std::function<void()> Raise = [] {
        throw EConvertError(QStringLiteral("'x' is not a valid integer"));
    };
    // Runs Inner and adds a fact to what it raises, as a text reader or a file load does.
    const auto Adding = [](const char *Name, const char *Value, std::function<void()> Inner) {
        return std::function<void()>([=] {
            try {
                Inner();
            } catch (Exception &E) {
                E.AddFact(QString::fromUtf8(Name), QString::fromUtf8(Value));
                // A bare throw rethrows the caught object itself, so its EConvertError type
                // survives for the catch below; throw E would copy only the Exception part.
                throw;
            }
        });
    };
    const auto AddFile = Adding("File", "/data/model.dbs", Adding("Section", "[Field:7]", Raise));
    try {
        AddFile();
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("'x' is not a valid integer"));
        EXPECT_STREQ(E.what(), "'x' is not a valid integer");
        // Facts come out innermost first, in the order they were added while unwinding, and they
        // change neither Message nor what().
        EXPECT_EQ(E.Facts(), QStringList({"Section: [Field:7]", "File: /data/model.dbs"}));
    }

    const struct {
        const char *Name;
        std::function<void()> Action;
        QString Shown;
    } Cases[] = {
        {"facts", AddFile, "'x' is not a valid integer\nSection: [Field:7]\nFile: /data/model.dbs"},
        {"no facts", Raise, "'x' is not a valid integer"},
        {"foreign exception", [] { throw std::runtime_error("plain"); }, "plain"},
    };
    TFakeUI Fake;
    const TServicesGuard Services(&Fake);
    // The handler shows the message, then each fact on its own line. An exception outside the
    // Exception hierarchy shows its what() text.
    for (const auto &Case : Cases) {
        Fake.Shown.clear();
        Guarded(Case.Action);
        EXPECT_EQ(Fake.Shown, Case.Shown) << Case.Name;
    }
}

TEST(UIServices, GuardedHandsUnknownExceptionsToTheHandler) {
    TFakeUI Fake;
    const TServicesGuard Services(&Fake);
    Guarded([] { throw 42; });
    EXPECT_EQ(Fake.Shown, QStringLiteral("Unknown exception"));
}

// Every caller of the save chooser gets a name that the chosen filter lists again.
TEST(UIServices, SaveChooserAddsTheChosenFiltersSuffix) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Filters = QStringLiteral("Queries (*.qry);;Exports (*.xml *.htm);;All files (*)");
    const struct {
        const char *Typed;
        const char *Filter;
        const char *Result;
    } Cases[] = {
        {"notshipped", "Queries (*.qry)", "notshipped.qry"},
        {"report", "Exports (*.xml *.htm)", "report.xml"},
        {"kept.txt", "Queries (*.qry)", "kept.txt"},
        {"plain", "All files (*)", "plain"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        // The timer fires once the chooser's modal loop runs. It picks the filter and the typed
        // name and accepts, so SaveFileName returns without a user.
        QTimer::singleShot(0, [&] {
            auto *Dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(Dialog, nullptr);
            Dialog->selectNameFilter(QString::fromUtf8(Case.Filter));
            Dialog->selectFile(Dir.filePath(QString::fromUtf8(Case.Typed)));
            static_cast<QDialog *>(Dialog)->accept();
        });
        // A name without a suffix gets the chosen filter's first pattern, so Exports gives .xml. A
        // name that already has a suffix keeps it, and the * filter adds nothing. Selected reports
        // the chosen filter.
        QString Selected;
        EXPECT_EQ(UIServices().SaveFileName(nullptr, QStringLiteral("Save"), Dir.path(), Filters,
                                            &Selected),
                  Dir.filePath(QString::fromUtf8(Case.Result)));
        EXPECT_EQ(Selected, QString::fromUtf8(Case.Filter));
    }
}
