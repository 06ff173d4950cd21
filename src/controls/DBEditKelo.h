// The data-aware edit (TDBEditKelo): a line edit bound to a model's field, with kinds and checks.
#pragma once

#include "Color.h"
#include "DataAwareEditOwner.h"
#include "DateTime.h"
#include "KeloBase.h"
#include "KeloKeyDownOwner.h"
#include "KeloTypes.h"

#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <cstdint>
#include <optional>

namespace kelo {

/// The data-aware edit of the library: a line edit bound to a field of an item model (through
/// QDataWidgetMapper), with field kinds, key filters, focus colours, a required check on the leaving
/// keys, typed values and an optional button that F4 clicks. Its messages end in "!!!".
class TDBEditKelo : public QLineEdit, public DataAwareEditOwner, public KeloKeyDownOwner {
    Q_OBJECT
    Q_PROPERTY(int Decimais READ Decimais WRITE setDecimais)
    Q_PROPERTY(kelo::TEditKeloRequerido* Requerido READ Requerido WRITE setRequerido)
    Q_PROPERTY(kelo::TEditKeloSetFocus* ColorFocus READ ColorFocus WRITE setColorFocus)
    Q_PROPERTY(TTipoEditKelo Tipo READ Tipo WRITE setTipo)
    Q_PROPERTY(QToolButton* SpeedButton READ SpeedButton WRITE setSpeedButton)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(quint32 FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE setCtl3D)

public:
    /// What the field holds: the first eleven kinds of the masked edit, with their ordinals, so that the
    /// two edits share their text rules (KeloFieldText).
    enum TTipoEditKelo : std::uint8_t {
        tpCodigo = kelo::tpCodigo,
        tpCpfCnpj = kelo::tpCpfCnpj,
        tpCep = kelo::tpCep,
        tpData = kelo::tpData,
        tpPlaca = kelo::tpPlaca,
        tpString = kelo::tpString,
        tpTelefone = kelo::tpTelefone,
        tpValor = kelo::tpValor,
        tpCompetencia = kelo::tpCompetencia,
        tpChaveNFe = kelo::tpChaveNFe,
        tpHora = kelo::tpHora,
    };
    Q_ENUM(TTipoEditKelo)

    /// A parent given here counts as the edit being placed: its three-dimensional look is off.
    explicit TDBEditKelo(QWidget* parent = nullptr);
    /// Frees the settings objects it holds.
    ~TDBEditKelo() override;

    /// Binds the edit to column `section` of the mapper's model (nullptr unbinds). Bind through here,
    /// not with the mapper's addMapping alone: the edit's leaving-key checks must see Tab before the
    /// mapper's delegate takes it.
    void setDataField(QDataWidgetMapper* mapper, int section);
    QDataWidgetMapper* DataSource() const { return fDataSource; }
    int DataField() const { return fDataField; }

    int Decimais() const { return FDecimais; }
    /// Raises, and keeps the decimals, when decimals above 0 are asked of a kind that takes none.
    void setDecimais(int value);
    TTipoEditKelo Tipo() const { return FTipo; }
    /// A new kind may bring a maximum length and, on a narrow edit, a width.
    void setTipo(TTipoEditKelo value);
    TEditKeloRequerido* Requerido() const { return FRequerido; }
    /// Replaces the held object (no copy); the edit frees the one it holds when destroyed.
    void setRequerido(TEditKeloRequerido* value) { FRequerido = value; }
    TEditKeloSetFocus* ColorFocus() const { return FColorFocus; }
    void setColorFocus(TEditKeloSetFocus* value) { FColorFocus = value; }
    QToolButton* SpeedButton() const { return FSpeedButton; }
    /// Takes a new button; none, or the same one, changes nothing. Cleared when the button is destroyed.
    void setSpeedButton(QToolButton* value);

    /// The key-down event, run in the edit's own key-down step after its checks.
    const TKeyEvent& onKeyDown() const { return FOnKeyDown; }
    void setOnKeyDown(TKeyEvent handler) { FOnKeyDown = std::move(handler); }

    /// The limit of typed and pasted input (0: none). Text set by the program or read from the model is
    /// not cut to it.
    int MaxLength() const { return fMaxLength; }
    void setMaxLength(int value) { fMaxLength = value; }
    /// The background colour.
    relogio::TColor Color() const { return fColor; }
    void setColor(relogio::TColor value);
    /// The text colour.
    relogio::TColor FontColor() const { return fFontColor; }
    void setFontColor(relogio::TColor value);
    bool Ctl3D() const { return fCtl3D; }
    void setCtl3D(bool value) { fCtl3D = value; }

    /// Focuses the edit and selects all its text.
    void SetFocusSelectAll();

    // Typed values.
    double AsFloat();
    void setAsFloat(double value);
    int AsInteger();
    void setAsInteger(int value);
    relogio::TDateTime AsDateTime();
    void setAsDateTime(relogio::TDateTime value);
    relogio::TDateTime AsDate();
    void setAsDate(relogio::TDateTime value);
    relogio::TDateTime AsTime();
    void setAsTime(relogio::TDateTime value);
    QString AsString() const { return text(); }
    void setAsString(const QString& value);

protected:
    virtual void DoEnter();
    virtual void DoExit();
    /// The key-down step: F4, the leaving-key checks, then the key-down event. Raises on a refusal.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    /// The kind's filter of a typed character; a null character is swallowed.
    virtual void KeyPress(QChar& key);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the settings objects and setKeyDownEvent need of the edit.
    void setOwnerColor(relogio::TColor value) override { setColor(value); }
    void setOwnerFontColor(relogio::TColor value) override { setFontColor(value); }
    const TKeyEvent& ownKeyDown() const override { return FOnKeyDown; }
    void setOwnKeyDown(TKeyEvent handler) override { setOnKeyDown(std::move(handler)); }

    bool keyDownFiltered(QKeyEvent* event);
    void passOn(QKeyEvent* event);
    /// The value `read` takes from the text, the text rewritten by `write`; a value it cannot read is
    /// refused with `message`.
    relogio::TDateTime rewrittenValue(std::optional<relogio::TDateTime> (*read)(const QString&),
                                      QString (*write)(relogio::TDateTime, const relogio::FormatSettings&),
                                      const QString& message);
    [[noreturn]] void refuse(const QString& message);
    void applyColors();
    void insertLimited(const QString& text);
    void pasteClipboard();

    int FDecimais = 0;
    QPointer<TEditKeloRequerido> FRequerido;
    QPointer<TEditKeloSetFocus> FColorFocus;
    TTipoEditKelo FTipo = tpString;
    QPointer<QToolButton> FSpeedButton;
    TKeyEvent FOnKeyDown;

    QPointer<QDataWidgetMapper> fDataSource;
    int fDataField = -1;
    int fMaxLength = 0;
    relogio::TColor fColor = relogio::clWindow;
    relogio::TColor fFontColor = relogio::clWindowText;
    bool fCtl3D = true;
    bool fEntered = false;
};

/// The kinds of the data-aware edit.
using TTipoEditKelo = TDBEditKelo::TTipoEditKelo;

} // namespace kelo
