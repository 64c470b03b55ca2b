// Prompts, the information window and what YUtils keeps in the registry.
#include "YUtils.h"

#include "platform/component.h"
#include "platform/componentstream.h"
#include "platform/numtext.h"
#include "platform/uiservices.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <optional>

namespace zv {

// Prompts

int Ask(const QString &Text) {
    // The third argument false leaves Yes as the default button; only AskNo passes true.
    return UIServices().AskYesNo(QString(), Text, false) ? idYes : idNo;
}

int AskNo(const QString &Text) {
    return UIServices().AskYesNo(QString(), Text, true) ? idYes : idNo;
}

// The information window

namespace {

// QPointer becomes null when the window is deleted by any route, so InfoIsShowing and UpdateInfo
// never see a dangling window.
QPointer<QWidget> InfoWindow;

constexpr int InfoHeight = 50;

// Text width + 10 by 50 pixels.
void SetInfoText(const QString &Text) {
    // The one QLabel of CreateInfoWindow. The width is measured with the window's font: text 200
    // pixels wide gives a 210 by 50 window.
    InfoWindow->findChild<QLabel *>()->setText(Text);
    InfoWindow->setFixedSize(InfoWindow->fontMetrics().horizontalAdvance(Text) + 10, InfoHeight);
}

// A window only just shown reaches the screen once the window system's events are processed.
void PaintInfoNow() {
    InfoWindow->repaint();
    // User input stays queued, so clicks and keys are not handled in the middle of the caller's
    // work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget *CreateInfoWindow() {
    auto *Window =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Window->setObjectName(QStringLiteral("InfoWindow"));
    // The window reports progress; it must not take the focus from the caller's window.
    Window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *Panel = new QFrame(Window);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *Label = new QLabel(Panel);
    Label->setTextFormat(Qt::PlainText);
    Label->setAlignment(Qt::AlignCenter);
    auto *PanelLayout = new QVBoxLayout(Panel);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    PanelLayout->addWidget(Label);
    auto *WindowLayout = new QVBoxLayout(Window);
    WindowLayout->setContentsMargins(0, 0, 0, 0);
    WindowLayout->addWidget(Panel);
    return Window;
}

} // namespace

void ShowInfo(const QString &Text) {
    // Hiding first keeps at most one window alive.
    HideInfo();
    // Destroyed before the application object at the latest; the routine stays registered once.
    qRemovePostRoutine(HideInfo);
    // Removing before adding keeps a single registration however often ShowInfo runs; post
    // routines run while the application object is destroyed.
    qAddPostRoutine(HideInfo);
    InfoWindow = CreateInfoWindow();
    SetInfoText(Text);
    // Without a primary screen the window stays at 0,0.
    QRect Area(QPoint(), InfoWindow->size());
    if (const QScreen *Screen = QGuiApplication::primaryScreen())
        Area.moveCenter(Screen->availableGeometry().center());
    InfoWindow->move(Area.topLeft());
    InfoWindow->show();
    PaintInfoNow();
}

void UpdateInfo(const QString &Text) {
    if (!InfoWindow)
        return ShowInfo(Text);
    SetInfoText(Text);
    PaintInfoNow();
}

void HideInfo() {
    // Deleting a null pointer does nothing, so HideInfo may be called with no window shown.
    delete InfoWindow.data();
}

bool InfoIsShowing() {
    return !InfoWindow.isNull();
}

// The registry

void DelRegKey(QString Key) {
    // Only one trailing backslash is dropped: "Software\Zv\" becomes "Software\Zv", and a lone "\"
    // becomes empty, so nothing is deleted.
    if (Key.endsWith(u'\\'))
        Key.chop(1);
    if (Key.isEmpty())
        return;
    TYRegistry Reg;
    if (Reg.KeyExists(Key))
        Reg.DeleteKey(Key);
}

QString ReadRegStr(const TRegistry &Reg, const QString &Name, const QString &Default) {
    try {
        // ValueExists is checked first; a value of another type still raises in ReadString, and
        // the catch turns that into Default.
        return Reg.ValueExists(Name) ? Reg.ReadString(Name) : Default;
    } catch (const ERegistryException &) {
        return Default;
    }
}

bool ReadRegBool(const TRegistry &Reg, const QString &Name, bool Default) {
    try {
        return Reg.ReadBool(Name);
    } catch (const ERegistryException &) {
        return Default;
    }
}

int ReadRegInt(const TRegistry &Reg, const QString &Name, int Default) {
    try {
        return Reg.ReadInteger(Name);
    } catch (const ERegistryException &) {
        return Default;
    }
}

namespace {

QString PositionText(const QWidget *Control) {
    // A control at 100,50 sized 640 by 480 gives "100,50,640,480".
    return QStringLiteral("%1,%2,%3,%4")
        .arg(Control->x())
        .arg(Control->y())
        .arg(Control->width())
        .arg(Control->height());
}

// The value Name of Key; Default when the key or the value is missing.
QString ReadKeyValue(const QString &Key, const QString &Name, const QString &Default) {
    TYRegistry Reg;
    // OpenKey with false does not create the key, so reading never adds one.
    if (!Reg.OpenKey(Key, false) || !Reg.ValueExists(Name))
        return Default;
    return Reg.ReadString(Name);
}

void WriteKeyValue(const QString &Key, const QString &Name, const QString &Value) {
    TYRegistry Reg;
    // True creates the key when missing; the write does not depend on its answer.
    Reg.OpenKey(Key, true);
    Reg.WriteString(Name, Value);
}

} // namespace

void SaveControlPosReg(const QWidget *Control, const QString &Key, const QString &Ident) {
    WriteKeyValue(Key, Ident, PositionText(Control));
}

void LoadControlPosReg(QWidget *Control, const QString &Key, const QString &Ident) {
    // Each item runs to the next ","; the last one is the rest of the text.
    QString Rest = ReadKeyValue(Key, Ident, PositionText(Control));
    int Items[4];
    for (int i = 0; i < 3; ++i) {
        const qsizetype Comma = Rest.indexOf(u',');
        // "10,20,300" leaves the fourth item empty; "1,2,3,4,5" leaves "4,5". Either makes
        // StrToInt raise before the control is touched.
        Items[i] = StrToInt(Comma < 0 ? Rest : Rest.left(Comma));
        Rest = Comma < 0 ? QString() : Rest.mid(Comma + 1);
    }
    Items[3] = StrToInt(Rest);
    Control->move(Items[0], Items[1]);
    Control->resize(Items[2], Items[3]);
}

namespace {

std::optional<TFiler::TProperty> FindProperty(TComponentBase &Component, const QString &Prop,
                                              bool Reading) {
    TFiler Filer(Reading);
    Component.DefineProperties(Filer);
    for (const TFiler::TProperty &P : Filer.Properties())
        if (P.Name.compare(Prop, Qt::CaseInsensitive) == 0)
            return P;
    return std::nullopt;
}

// The property's current value, when it is of a kind kept in the registry.
std::optional<TStreamValue> KeptValue(TComponentBase &Component, const QString &Prop) {
    const auto Property = FindProperty(Component, Prop, false);
    if (!Property || !Property->Write)
        return std::nullopt;
    TWriter Writer;
    // Writing the property into a TWriter yields its kind and text, which decide whether it is
    // kept.
    Property->Write(Writer);
    TStreamValue Value = Writer.TakeValue();
    switch (Value.Kind) {
    case TStreamValue::vInteger:
    case TStreamValue::vIdent:
    case TStreamValue::vString:
        return Value;
    default:
        return std::nullopt;
    }
}

QString PropertyValueName(TComponentBase &Component, const QString &Prop) {
    // Prop "Width" on a component named "Panel1" gives "Width.Panel1".
    return Prop + u'.' + Component.Name();
}

} // namespace

void SavePropertyValueReg(TComponentBase &Component, const QString &Prop, const QString &Key) {
    const auto Value = KeptValue(Component, Prop);
    if (Value && !Value->Text.isEmpty())
        WriteKeyValue(Key, PropertyValueName(Component, Prop), Value->Text);
}

void LoadPropertyValueReg(TComponentBase &Component, const QString &Prop, const QString &Key) {
    const QString Text = ReadKeyValue(Key, PropertyValueName(Component, Prop), QString());
    // The default is empty, so a missing value and an empty one both change nothing.
    if (Text.isEmpty())
        return;
    // The write side is looked up again here to learn the kind; a property with no writer is never
    // loaded.
    auto Value = KeptValue(Component, Prop);
    const auto Property = FindProperty(Component, Prop, true);
    if (!Value || !Property || !Property->Read)
        return;
    // A bad integer raises here, before the reader is built: "0042" is stored back as "42".
    Value->Text = Value->Kind == TStreamValue::vInteger ? QString::number(StrToInt(Text)) : Text;
    TReader Reader(*Value, Component.Name() + u'.' + Prop);
    Property->Read(Reader);
}

} // namespace zv
