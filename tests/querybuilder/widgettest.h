#pragma once

// Helpers of the widget tests: a shown, active window, recorded exceptions, pictures.
#include "platform/uiservices.h"
#include "testutil.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Records what reaches the application exception handler instead of showing it.
class TRecordingUI : public zv::TUIServices {
public:
    QStringList Errors;
    void ShowError(const QString &Text) override { Errors << Text; }
};

// A fresh shown and active top-level window per test; exceptions at Qt entry points are
// recorded in UI.
class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPrevious = zv::SetUIServices(&UI);
        Window = std::make_unique<QWidget>();
        Window->resize(400, 240);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override {
        Window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zv::SetUIServices(FPrevious);
    }

    TRecordingUI UI;
    std::unique_ptr<QWidget> Window;

private:
    zv::TUIServices *FPrevious = nullptr;
};

// Sends a key press and release carrying Text, as typing a character does.
inline void TypeChar(QWidget *Widget, const QString &Text,
                     Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Modifiers, Text);
    QApplication::sendEvent(Widget, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_unknown, Modifiers, Text);
    QApplication::sendEvent(Widget, &Release);
}

// Saves Picture as pictures/<Name>.png beside the test programs.
inline QString SavePixmap(const QPixmap &Picture, const QString &Name) {
    const QString Dir = QCoreApplication::applicationDirPath() + "/pictures";
    QDir().mkpath(Dir);
    const QString Path = Dir + '/' + Name + ".png";
    EXPECT_TRUE(Picture.save(Path)) << Path.toStdString();
    return Path;
}

// Saves what the widget draws as pictures/<Name>.png beside the test programs.
inline QString SavePicture(QWidget *Widget, const QString &Name) {
    return SavePixmap(Widget->grab(), Name);
}

// Saves what the screen shows of the windows as pictures/<Name>.png, later windows over earlier
// ones. On a display (ZV_TEST_PLATFORM=xcb under a virtual X server) it is the screen's own
// image; offscreen, the windows' paintings put together.
inline QString SaveScreenPicture(const QList<QWidget *> &Windows, const QString &Name) {
    QRect Area;
    for (QWidget *W : Windows)
        Area |= W->frameGeometry();
    QPixmap Shot(Area.size());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        for (QWidget *W : Windows)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(W));
        QTest::qWait(500); // the X server shows what was drawn
        Shot = QGuiApplication::primaryScreen()->grabWindow(0, Area.x(), Area.y(), Area.width(),
                                                            Area.height());
    } else {
        Shot.fill(Qt::black);
        QPainter Painter(&Shot);
        for (QWidget *W : Windows)
            Painter.drawPixmap(W->geometry().topLeft() - Area.topLeft(), W->grab());
    }
    return SavePixmap(Shot, Name);
}

// Runs Action on the popup menu once one is open; closes any popup left after 5 seconds, so a
// menu that never opens or never closes fails the test instead of hanging it.
class TPopupDriver {
public:
    explicit TPopupDriver(std::function<void(QWidget *)> Action) : FAction(std::move(Action)) {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            if (QWidget *Popup = QApplication::activePopupWidget()) {
                FPoll.stop();
                FAction(Popup);
            }
        });
        FPoll.start(20);
        QObject::connect(&FWatchdog, &QTimer::timeout, [] {
            if (QWidget *Popup = QApplication::activePopupWidget())
                Popup->close();
        });
        FWatchdog.setSingleShot(true);
        FWatchdog.start(5000);
    }

private:
    std::function<void(QWidget *)> FAction;
    QTimer FPoll;
    QTimer FWatchdog;
};
