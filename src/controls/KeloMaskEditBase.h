// The masked edit (TKeloMaskEditBase), the one-line field of the control library.
#pragma once

#include "Color.h"
#include "DateTime.h"
#include "KeloEditBase.h"
#include "KeloEditOwner.h"
#include "KeloNumberText.h"
#include "KeloTypes.h"
#include "KeloValidatedControl.h"

#include <QLineEdit>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

class QMenu;

namespace kelo {

/// The one-line field of the control library: a line edit told by its field kind what it holds, which
/// filters the keys, normalises and validates its text, paints itself while focused or required, shows
/// a balloon hint and sizes itself from its maximum length.
class TKeloMaskEditBase : public QLineEdit, public KeloEditOwner, public KeloValidatedControl {
    Q_OBJECT
    Q_PROPERTY(kelo::TKeloConfiguracoes* Configuracoes READ Configuracoes CONSTANT)
    Q_PROPERTY(bool SomenteNumeros READ SomenteNumeros WRITE setSomenteNumeros)
    Q_PROPERTY(kelo::TKeloHint* KeloHint READ KeloHint CONSTANT)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(quint32 FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE setCharCase)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE setCtl3D)
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE setParentCtl3D)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE setParentFont)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };
    Q_ENUM(TEditCharCase)

    explicit TKeloMaskEditBase(QWidget* parent = nullptr);
    ~TKeloMaskEditBase() override;

    // The typed values, virtual in this order so that a descendant replaces any of them; every getter
    // reads through AsString() and every setter writes through setAsString() (or setAsLargeInt()).
    virtual qint64 AsLargeInt();
    virtual void setAsLargeInt(qint64 value);
    virtual relogio::TDateTime AsDateTime();
    virtual double AsFloat();
    virtual int AsInteger();
    virtual QString AsString();
    virtual void setAsDateTime(relogio::TDateTime value);
    virtual void setAsFloat(double value);
    virtual void setAsInteger(int value);
    /// Tests the text against the field kind and writes it in the kind's normal form, or refuses it.
    virtual void setAsString(const QString& value);
    virtual relogio::TDateTime AsTime();
    virtual void setAsTime(relogio::TDateTime value);
    virtual relogio::TDateTime AsDate();
    virtual void setAsDate(relogio::TDateTime value);

protected:
    /// Reveals, focuses and selects the field and raises the message, unless the field is leaving.
    virtual void GerarErro(const QString& message);
    virtual void FiltrarTeclaNumero(QChar& key);
    virtual void FiltrarTeclaData(QChar& key);
    virtual void FiltrarTeclaCompetencia(QChar& key);
    virtual void FiltrarTeclaPlaca(QChar& key);
    virtual void FiltrarTeclaCpfCnpj(QChar& key);
    virtual void FiltrarTeclaCep(QChar& key);
    virtual void FiltrarTeclaHora(QChar& key);
    virtual void FiltrarTeclaDataHora(QChar& key);

public:
    /// The required test and the kind's test of the present text; Enter and Down run it.
    virtual void Validar();

    /// The value as currency, read from the text itself; 0 when it is none.
    Currency AsCurrency() const;
    void setAsCurrency(Currency value);

    TKeloConfiguracoes* Configuracoes() const { return fConfiguracoes; }
    TKeloHint* KeloHint() const { return fKeloHint; }
    bool SomenteNumeros() const { return fSomenteNumeros; }
    void setSomenteNumeros(bool value) { fSomenteNumeros = value; }
    bool Validou() const { return fValidou; }
    void setValidou(bool value) { fValidou = value; }

    /// Whether the field counts as empty for its kind.
    bool IsEmpty() const;
    /// The length of the text.
    int Length() const;
    /// The length of the text without leading and trailing characters of code 32 or below.
    int LengthTrim() const;

    /// The limit of typed and pasted input (0: none). Text set by the program is not cut to it.
    int MaxLength() const { return fMaxLength; }
    /// Sets the limit and, with automatic width on, sizes the field from it.
    void setMaxLength(int value);

    /// The background colour.
    relogio::TColor Color() const { return fColor; }
    void setColor(relogio::TColor value);
    /// The text colour.
    relogio::TColor FontColor() const { return fFontColor; }
    void setFontColor(relogio::TColor value);
    TEditCharCase CharCase() const { return fCharCase; }
    /// Typed, pasted and program-set text takes this case.
    void setCharCase(TEditCharCase value);
    bool Ctl3D() const { return fCtl3D; }
    void setCtl3D(bool value);
    bool ParentCtl3D() const { return fParentCtl3D; }
    void setParentCtl3D(bool value);
    bool ParentColor() const { return fParentColor; }
    void setParentColor(bool value);
    /// True while the field takes its parent's font.
    bool ParentFont() const;
    void setParentFont(bool value);
    /// Whether the standard tool tip shows; switching it on switches the balloon hint off.
    bool ShowHint() const { return fShowHint; }
    void setShowHint(bool value);

    /// Sets the text in the field's character case (not cut to MaxLength).
    void setText(const QString& text);

    /// Applies the alignment of the settings again.
    void KeloReCreateWnd();
    /// Focuses the field (whatever keeps it from taking the focus is ignored) and selects all its text.
    void SetFocusSelectAll();
    /// The end of a window's setup: call it after the design properties are set, so that the colours of
    /// that moment are the ones restored on leaving the field.
    void loaded();

    /// Sets the property `name` (without regard to case) on every visual component owned by `component`
    /// that has one, and descends into those that have none.
    void PropagarPropriedade(QObject* component, const QString& name, const QVariant& value);

protected:
    /// Names the parts after the field; a descendant adds its own.
    virtual void nameChanged(const QString& name);

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    /// The standard context menu, its paste going through the field's own paste.
    QMenu* createContextMenu();
    /// The paste of the field: cuts and rewrites the clipboard text for the field kind, then inserts it.
    void pasteClipboard();
    /// Sets the width from the font and MaxLength.
    void AjustarLargura();
    /// The part of the width that the style's frame and the margins keep from the text.
    int frameAllowance() const;

private:
    // What the settings objects and the key-down event need of the edit.
    relogio::TColor ownerColor() const override { return fColor; }
    void setOwnerColor(relogio::TColor value) override { setColor(value); }
    relogio::TColor ownerFontColor() const override { return fFontColor; }
    void setOwnerFontColor(relogio::TColor value) override { setFontColor(value); }
    int ownerMaxLength() const override { return fMaxLength; }
    void setOwnerMaxLength(int value) override { setMaxLength(value); }
    void ownerAlignmentChanged() override { KeloReCreateWnd(); }
    void validateBeforeKeyDown() override { Validar(); }

    /// The value read, or the error raised with the message (0 while leaving, when errors are silent).
    relogio::TDateTime valueOrError(const std::optional<relogio::TDateTime>& value, const QString& message);
    void keyPress(QChar& key);
    void deliverKey(QKeyEvent* event, QChar key);
    void insertLimited(const QString& text);
    QString applyCharCase(const QString& text) const;
    void applyColors();
    void colorChanged();
    void fontChanged();
    void doEnter();
    void doExit();
    void revealPage();
    bool canFocus() const;
    template <typename Fn> void guarded(Fn&& fn);

    TKeloConfiguracoes* fConfiguracoes = nullptr;
    bool fValidou = false;
    bool fSaindo = false;
    bool fSomenteNumeros = false;
    TKeloHint* fKeloHint = nullptr;

    int fMaxLength = 0;
    relogio::TColor fColor = relogio::clWindow;
    relogio::TColor fFontColor = relogio::clWindowText;
    TEditCharCase fCharCase = ecUpperCase;
    bool fCtl3D = false;
    bool fParentCtl3D = false;
    bool fParentColor = false;
    bool fShowHint = true;
    bool fEnabledFlag = true;
    bool fVisibleFlag = true;
    bool fEntered = false;
};

} // namespace kelo
