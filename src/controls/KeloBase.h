#pragma once

#include "Color.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kelo {

// ---------------------------------------------------------------------------------------------------
// The key-down event of a control.

/// A key-down handler: the control, the key (a Qt::Key, by reference: the handler may change it, or set
/// it to 0 to consume the key press) and the modifiers held.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

/// Attaches `handler` as the key-down event of `control` (an empty one detaches it). It then runs on
/// every key press the control receives, before the control's own handling; a data-aware edit runs it
/// in its own key-down step instead. The keyboard navigation finds it through keyDownEvent().
void setKeyDownEvent(QWidget* control, TKeyEvent handler);
/// The key-down event attached to `control`; empty when none is.
TKeyEvent keyDownEvent(const QWidget* control);

/// Gives `window` a key preview: every key press meant for a control of the window (or for the window
/// itself when no control has the focus) first goes to `handler`, with the window as sender. A key the
/// handler sets to 0 goes no further; a key it changes reaches the control as the new key. A failure
/// the handler raises goes to the general error report and consumes the key. Lives as long as the window.
void installKeyPreview(QWidget* window, TKeyEvent handler);

// ---------------------------------------------------------------------------------------------------
// Settings objects of the data-aware edit.

/// Whether a data-aware edit is required, and the colours that mark it. Unlike the masked edit's
/// settings, switching the flag off restores nothing: colours applied before stay on the edit.
class TEditKeloRequerido : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Requerido READ Requerido WRITE setRequerido)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)

public:
    /// Serves `control` (its holder), of which it is a child; only a TDBEditKelo takes its colours.
    explicit TEditKeloRequerido(QWidget* control);

    bool Requerido() const { return FRequerido; }
    void setRequerido(bool value);
    relogio::TColor ColorFont() const { return FColorFont; }
    void setColorFont(relogio::TColor value);
    relogio::TColor Color() const { return FColor; }
    void setColor(relogio::TColor value);

    /// The control given at construction.
    QWidget* Dono() const { return FDono; }

private:
    void apply();

    bool FRequerido = false;
    relogio::TColor FColorFont = relogio::clBlack;
    relogio::TColor FColor = 0x00B9FFFF;
    QPointer<QWidget> FDono;
};

/// The colours of the focused data-aware edit, and those it had before it took the focus.
class TEditKeloSetFocus : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)
    Q_PROPERTY(quint32 OldColor READ OldColor WRITE setOldColor)
    Q_PROPERTY(quint32 OldColorFont READ OldColorFont WRITE setOldColorFont)

public:
    /// A child of `control`, which it does not otherwise keep.
    explicit TEditKeloSetFocus(QWidget* control);

    relogio::TColor Color() const { return FColor; }
    void setColor(relogio::TColor value) { FColor = value; }
    relogio::TColor ColorFont() const { return FColorFont; }
    void setColorFont(relogio::TColor value) { FColorFont = value; }
    relogio::TColor OldColor() const { return FOldColor; }
    void setOldColor(relogio::TColor value) { FOldColor = value; }
    relogio::TColor OldColorFont() const { return FOldFontColor; }
    void setOldColorFont(relogio::TColor value) { FOldFontColor = value; }

private:
    relogio::TColor FColor = relogio::clMoneyGreen;
    relogio::TColor FOldColor = 0;
    relogio::TColor FColorFont = relogio::clBlack;
    relogio::TColor FOldFontColor = 0;
};

} // namespace kelo
