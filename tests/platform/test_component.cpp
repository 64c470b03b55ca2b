#include "platform/component.h"
#include "platform/uiservices.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace zv;

namespace {

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    QObject *Watched = nullptr;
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
    Owned->RemoveFreeNotification(&Other);
    Owner.reset(); // frees Owned; Other must not call into it later
    SUCCEED();
}

TEST(Component, StateAndLoaded) {
    TComponent C;
    C.SetComponentState(csLoading, true);
    EXPECT_TRUE(C.IsLoading());
    C.Loaded();
    EXPECT_FALSE(C.IsLoading());
}

TEST(UIServices, HourglassSetsAndRestoresTheCursor) {
    {
        THourglass Wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(UIServices, GuardedHandsExceptionsToTheHandler) {
    TFakeUI Fake;
    TUIServices *Previous = SetUIServices(&Fake);
    Guarded([] { throw Exception(QStringLiteral("boom")); });
    EXPECT_EQ(Fake.Shown, QStringLiteral("boom"));
    SetUIServices(Previous);
}

TEST(UIServices, GuardedHandsUnknownExceptionsToTheHandler) {
    TFakeUI Fake;
    TUIServices *Previous = SetUIServices(&Fake);
    Guarded([] { throw 42; });
    EXPECT_EQ(Fake.Shown, QStringLiteral("Unknown exception"));
    SetUIServices(Previous);
}
