// The rounded button: geometry and look as functions, then a real button.
#include "querybuilder/YRndBtn.h"
#include "widgettest.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace zv;

// Each shape row gives a height and the Rounded flag with the expected corner and caption offsets.
// A rounded 4-pixel button still gets corner 3 but Dy 0, and any square button gets corner 0 with
// offsets 1,1. The hit rows use a 25x18 button: y = 18 counts as inside but x = 25 does not, and
// negative coordinates are outside.
TEST(RndBtnGeometry, ShapeHitCaptionAndSize) {
    const struct {
        int Height;
        bool Rounded;
        int Corner, Dx, Dy;
    } Shapes[] = {
        {16, true, 12, 2, 3}, {18, true, 13, 2, 3}, {4, true, 3, 2, 0}, {16, false, 0, 1, 1}};
    for (const auto &S : Shapes) {
        const TRndBtnShape Shape = RndBtnShape(S.Height, S.Rounded);
        EXPECT_EQ(Shape.Corner, S.Corner) << S.Height;
        EXPECT_EQ(Shape.Dx, S.Dx) << S.Height;
        EXPECT_EQ(Shape.Dy, S.Dy) << S.Height;
    }

    const struct {
        QPoint Pos;
        bool Inside;
    } Hits[] = {{{0, 0}, true},   {{24, 17}, true}, {{5, 18}, true}, {{25, 5}, false},
                {{5, 19}, false}, {{-1, 5}, false}, {{5, -1}, false}};
    for (const auto &H : Hits)
        EXPECT_EQ(RndBtnHit({25, 18}, H.Pos), H.Inside) << H.Pos.x() << ',' << H.Pos.y();

    // The expected points match centring in 25x18. For a 7x15 caption, (25-7)/2 = 9 and (18-15)/2
    // = 1; pressing adds 1 to both. A 40-wide caption gives (25-40)/2 = -7, so it overhangs to the
    // left. AutoSize adds 10 to the text width and 1 to the text height.
    EXPECT_EQ(RndBtnCaptionPos({25, 18}, 7, 15, false), QPoint(9, 1));
    EXPECT_EQ(RndBtnCaptionPos({25, 18}, 7, 15, true), QPoint(10, 2));
    EXPECT_EQ(RndBtnCaptionPos({25, 18}, 40, 15, false), QPoint(-7, 1));
    EXPECT_EQ(RndBtnAutoSize(20, 15), QSize(30, 16));
}

// The fill depends only on state and hover, the 3-D frame only on AllowPress, Flat and hover. A
// white caption appears only when the button is down without AllowPress. A disabled button looks
// like an idle one.
TEST(RndBtnGeometry, LookOfEachState) {
    const struct {
        TButtonState State;
        bool AllowPress, Flat, Hover;
        TRndBtnFill Fill;
        bool Frame3D, WhiteCaption;
    } Cases[] = {
        {bsUp, false, true, false, rbfFace, false, false},
        {bsUp, false, true, true, rbfOver, false, false},
        {bsDown, false, true, true, rbfPressed, false, true},
        {bsUp, true, true, false, rbfFace, false, false},
        {bsUp, true, true, true, rbfOver, true, false},
        {bsDown, true, true, true, rbfPressed, true, false},
        {bsUp, true, false, false, rbfFace, true, false},
        {bsDisabled, false, true, false, rbfFace, false, false},
    };
    for (const auto &C : Cases) {
        // The row index comes from pointer distance into the array, so a failing expectation names
        // the table row.
        const int Row = int(&C - Cases);
        EXPECT_EQ(RndBtnFill(C.State, C.Hover), C.Fill) << Row;
        EXPECT_EQ(RndBtnFrame3D(C.AllowPress, C.Flat, C.Hover), C.Frame3D) << Row;
        EXPECT_EQ(RndBtnWhiteCaption(C.AllowPress, C.State), C.WhiteCaption) << Row;
    }
}

namespace {

// The fixture places one 40x16 green button at 20,20 on a yellow window, so any pixel the button
// leaves unpainted reads yellow. Each click raises Clicks.
class RndBtn : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        QPalette Back = Window->palette();
        Back.setColor(QPalette::Window, Qt::yellow);
        Window->setPalette(Back);
        // Without auto-fill the yellow Window role would not be painted behind the button.
        Window->setAutoFillBackground(true);
        Btn = new TYRndBtn(Window.get());
        Btn->setGeometry(20, 20, 40, 16);
        Btn->SetColor(TColor::FromRGB(0, 200, 0));
        Btn->SetOnClick([this](TObject *) { ++Clicks; });
        Btn->show();
    }

    // Move events carry NoButton as the triggering button and the held buttons in Buttons. Press
    // and release always use the left button. Events go straight to the button, bypassing the real
    // cursor.
    void Mouse(QEvent::Type Type, QPoint Pos, Qt::MouseButtons Buttons) {
        const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent Event(Type, Pos, Btn->mapToGlobal(Pos), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(Btn, &Event);
    }
    // The whole window is grabbed, not just the button, so transparent corners show the parent's
    // colour; Pos is relative to the button.
    QColor PixelAt(QPoint Pos) { return Window->grab().toImage().pixelColor(Btn->pos() + Pos); }
    // A synthetic enter event turns on hover without moving the system cursor.
    void Enter() {
        QEnterEvent Event(QPointF(5, 5), QPointF(5, 5), Btn->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(Btn, &Event);
    }

    TYRndBtn *Btn = nullptr;
    int Clicks = 0;
};

} // namespace

// Dragging out of the pressed button raises it and dragging back in lowers it again. Only a
// release while down produces a click.
TEST_F(RndBtn, PressDragOutAndInRelease) {
    Mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(Btn->State(), bsDown);
    Mouse(QEvent::MouseMove, {45, 5}, Qt::LeftButton);
    EXPECT_EQ(Btn->State(), bsUp);
    // 16 equals the button height, matching the inclusive bottom edge in RndBtnHit.
    Mouse(QEvent::MouseMove, {5, 16}, Qt::LeftButton); // the bottom edge counts as inside
    EXPECT_EQ(Btn->State(), bsDown);
    Mouse(QEvent::MouseButtonRelease, {5, 16}, Qt::NoButton);
    EXPECT_EQ(Btn->State(), bsUp);
    EXPECT_EQ(Clicks, 1);

    Mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    // 40 equals the width, so the button comes up and the later release gives no click.
    Mouse(QEvent::MouseMove, {40, 5}, Qt::LeftButton); // the right edge does not
    EXPECT_EQ(Btn->State(), bsUp);
    Mouse(QEvent::MouseButtonRelease, {40, 5}, Qt::NoButton);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(RndBtn, MouseEventsAndDoubleClick) {
    QStringList Log;
    const auto Keys = [](Qt::KeyboardModifiers Shift) {
        return Shift.testFlag(Qt::ShiftModifier) ? QStringLiteral("+shift") : QString();
    };
    const auto Where = [](int X, int Y) { return QStringLiteral(" %1,%2").arg(X).arg(Y); };
    Btn->SetOnMouseDown([&](TObject *Sender, Qt::MouseButton B, Qt::KeyboardModifiers S, int X,
                            int Y) {
        // The sender passed to handlers is the button itself.
        EXPECT_EQ(Sender, static_cast<TComponentBase *>(Btn));
        Log << QStringLiteral("down") + (B == Qt::RightButton ? "R" : "") + Keys(S) + Where(X, Y);
    });
    Btn->SetOnMouseUp([&](TObject *, Qt::MouseButton, Qt::KeyboardModifiers S, int X, int Y) {
        Log << QStringLiteral("up") + Keys(S) + Where(X, Y);
    });
    Btn->SetOnMouseMove([&](TObject *, Qt::MouseButtons B, Qt::KeyboardModifiers, int X, int Y) {
        Log << QStringLiteral("move") + (B ? "+held" : "") + Where(X, Y);
    });
    Btn->SetOnDblClick([&](TObject *) { Log << QStringLiteral("dbl"); });
    Btn->SetOnClick([&](TObject *) { Log << QStringLiteral("click"); });
    const auto Send = [this](QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
                             Qt::MouseButtons Held, Qt::KeyboardModifiers Shift) {
        QMouseEvent Event(Type, Pos, Btn->mapToGlobal(Pos), Button, Held, Shift);
        QApplication::sendEvent(Btn, &Event);
    };
    // A move without a button held, a right click (no click), a shifted left click.
    Send(QEvent::MouseMove, {3, 4}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A right press reports "downR" but its release produces no click.
    Send(QEvent::MouseButtonPress, {5, 6}, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, {5, 6}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    Send(QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseMove, {7, 6}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseButtonRelease, {7, 6}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // The click is reported after the mouse-up of the same press.
    EXPECT_EQ(Log, QStringList({"move 3,4", "downR 5,6", "up 5,6", "down+shift 5,6",
                                "move+held 7,6", "up+shift 7,6", "click"}));
    // A double click comes as press, release, press, double click, release.
    Log.clear();
    // The double-click event logs "dbl" rather than a second "down". The final release still
    // yields a click, so one double click gives two clicks.
    for (const QEvent::Type Type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
          QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        Send(Type, {5, 5}, Qt::LeftButton,
             Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(Log,
              QStringList({"down 5,5", "up 5,5", "click", "down 5,5", "dbl", "up 5,5", "click"}));
    EXPECT_EQ(Btn->State(), bsUp);
}

// The probes read the face, a corner, the top frame row and the bottom frame row. They repeat
// these after hover, press and option changes.
TEST_F(RndBtn, ColourProbes) {
    Btn->SetAllowPress(true);
    Btn->SetFlat(false);
    const QPoint Centre(20, 12); // below the caption's glyphs
    EXPECT_EQ(PixelAt(Centre), QColor(0, 200, 0));
    EXPECT_EQ(PixelAt({0, 0}), QColor(Qt::yellow));  // rounded corners show the parent
    EXPECT_EQ(PixelAt({20, 0}), QColor(Qt::white));  // 3-D frame: light top
    EXPECT_EQ(PixelAt({20, 15}), QColor(Qt::black)); // and dark bottom

    Enter();
    EXPECT_TRUE(Btn->MouseInControl());
    // Hover replaces the green face with silver.
    EXPECT_EQ(PixelAt(Centre), QColor(192, 192, 192)); // clSilver over

    Btn->setDown(true);
    // Pressing paints the face black and inverts the 3-D frame: dark top, light bottom.
    EXPECT_EQ(PixelAt(Centre), QColor(Qt::black)); // pressed colour
    EXPECT_EQ(PixelAt({20, 0}), QColor(Qt::black));
    EXPECT_EQ(PixelAt({20, 15}), QColor(Qt::white));

    Btn->SetAllowPress(false);
    // Without AllowPress a pressed button loses its 3-D frame and shows a gray outline.
    EXPECT_EQ(PixelAt({20, 0}), QColor(128, 128, 128)); // gray frame

    Btn->setDown(false);
    Btn->SetParentColor(true);
    Btn->SetFlat(true);
    Btn->SetAllowPress(true);
    // The attribute is cleared and Leave sent so hover really ends. A flat button draws its 3-D
    // frame only while hovered. With ParentColor the face takes the window's yellow.
    Btn->setAttribute(Qt::WA_UnderMouse, false);
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Btn, &Leave);
    EXPECT_EQ(PixelAt(Centre), QColor(Qt::yellow));     // the parent's colour
    EXPECT_EQ(PixelAt({20, 0}), QColor(128, 128, 128)); // flat: 3-D only while hovered
}

TEST_F(RndBtn, MarginTakesMinusOneOrMore) {
    // The cases run in order on one button. The first setting of -2 leaves the starting value -1,
    // and the later -2 leaves 5, so any value below -1 is ignored.
    const struct { int Set, Expected; } Cases[] = {{-2, -1}, {0, 0}, {5, 5}, {-2, 5}, {-1, -1}};
    for (const auto &C : Cases) {
        Btn->SetMargin(C.Set);
        EXPECT_EQ(Btn->Margin(), C.Expected) << C.Set;
    }
}

TEST_F(RndBtn, AutoSizeFollowsCaptionAndFont) {
    Btn->SetAutoSize(true);
    Btn->SetCaption("1.2");
    const QFontMetrics Metrics(Btn->font());
    // The size follows the same rule as RndBtnAutoSize: text advance plus 10, text height plus 1.
    EXPECT_EQ(Btn->size(), QSize(Metrics.horizontalAdvance("1.2") + 10, Metrics.height() + 1));
    QFont Big = Btn->font();
    Big.setPointSize(20);
    // Changing the font alone re-sizes an auto-sized button.
    Btn->setFont(Big);
    const QFontMetrics BigMetrics(Big);
    EXPECT_EQ(Btn->size(),
              QSize(BigMetrics.horizontalAdvance("1.2") + 10, BigMetrics.height() + 1));
}

// The real cursor is moved here, and hover state arrives through queued events, hence qWaitFor.
TEST_F(RndBtn, HoverFollowsTheMouseAfterReleaseAndEnabling) {
    QTest::mouseMove(Window.get(), Btn->geometry().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Btn->underMouse(); }));
    EXPECT_TRUE(Btn->MouseInControl());

    Mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Btn->MouseInControl()); // still under the mouse after the release

    // While disabled, the hover flag is frozen even after the cursor leaves. Enabling re-reads
    // underMouse and clears it.
    Btn->setEnabled(false);
    QTest::mouseMove(Window.get(), {300, 200});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Btn->underMouse(); }));
    EXPECT_TRUE(Btn->MouseInControl()); // a disabled button keeps its look
    Btn->setEnabled(true);
    EXPECT_FALSE(Btn->MouseInControl());
}

TEST_F(RndBtn, AcceleratorClicks) {
    // The ampersand makes Alt+G an accelerator that clicks the button.
    Btn->SetCaption("&Go");
    QTest::keyClick(Window.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Clicks == 1; }));
}

// One auto-sized button per look is laid out left to right with 4-pixel gaps, and the window is
// saved as an image.
TEST_F(RndBtn, PictureOfEveryState) {
    Btn->hide();
    Window->resize(520, 50);
    QFont Large = Window->font();
    Large.setPointSize(14);
    Window->setFont(Large);
    struct TLook {
        QString Caption;
        bool Flat, Rounded, AllowPress, Hover, Down, Enabled;
    };
    const TLook Looks[] = {
        {"up", true, true, false, false, false, true},
        {"over", true, true, false, true, false, true},
        {"down", true, true, false, true, true, true},
        {"3-D", true, true, true, true, false, true},
        {"3-D dn", true, true, true, true, true, true},
        {"raised", false, true, true, false, false, true},
        {"square", false, false, true, false, false, true},
        {"off", true, true, false, false, false, false},
    };
    int X = 4;
    for (const TLook &L : Looks) {
        auto *B = new TYRndBtn(Window.get());
        B->SetAutoSize(true);
        B->SetCaption(L.Caption);
        B->SetColor(TColor::FromRGB(220, 230, 255));
        // Raised rows use the face colour as the pressed colour, so only the frame shows the
        // press.
        if (L.AllowPress) // as condition rows set raised buttons
            B->SetPressedColor(B->Color());
        B->SetFlat(L.Flat);
        B->SetRounded(L.Rounded);
        B->SetAllowPress(L.AllowPress);
        B->move(X, 12);
        B->show();
        if (L.Hover) {
            QEnterEvent Event(QPointF(1, 1), QPointF(1, 1), B->mapToGlobal(QPointF(1, 1)));
            QApplication::sendEvent(B, &Event);
        }
        // Down and Enabled are set after show and hover, so the disabled row keeps the look it had
        // when enabled.
        B->setDown(L.Down);
        B->setEnabled(L.Enabled);
        X += B->width() + 4;
    }
    SavePicture(Window.get(), "rndbtn-states");
}
