// The masked edit's field settings: kind, decimals, alignment, names, and writes by name.
#include "KeloConfiguracoes.h"

#include "KeloMaskEditBase.h"
#include "KeloTestWindow.h"

#include "Color.h"
#include "ErrorOf.h"
#include "TestText.h"

#include <gtest/gtest.h>

using namespace kelo;
using kelo::testing::KeloWindowTest;
using relogio::testing::errorOf;
using relogio::testing::u;

// A fresh edit from the fixture starts as a left-aligned string field with no decimals and auto
// width, not required. Its required and focus colours are already filled in, and it types upper
// case without a 3D frame.
TEST_F(KeloWindowTest, ANewEditsSettings) {
    TKeloConfiguracoes* cfg = edit->Configuracoes();
    EXPECT_EQ(cfg->TipoEdit(), tpString);
    EXPECT_EQ(cfg->Decimais(), 0);
    EXPECT_EQ(cfg->EditAlign(), eaLeft);
    EXPECT_TRUE(cfg->AutoWidth());
    EXPECT_FALSE(cfg->Requerido()->Requerido());
    EXPECT_EQ(cfg->Requerido()->Color(), 0x00D7FFFFu);
    EXPECT_EQ(cfg->Requerido()->ColorFont(), relogio::clBlue);
    EXPECT_EQ(cfg->ColorOnFocus()->Color(), relogio::clMoneyGreen);
    EXPECT_EQ(cfg->ColorOnFocus()->ColorFont(), relogio::clBlack);
    EXPECT_EQ(edit->CharCase(), TKeloMaskEditBase::ecUpperCase);
    EXPECT_FALSE(edit->Ctl3D());
}

// Renaming the edit renames its parts by prefixing names: cfg before the edit's name for the
// settings, req and cof before the settings' name, ah before the edit's name for the hint. For
// edHora that gives cfgedHora, reqcfgedHora, cofcfgedHora and ahedHora, and the required part can
// be found by that name among the window's descendants.
TEST_F(KeloWindowTest, PartsAreNamedAfterTheEdit) {
    edit->setObjectName(u("edHora"));
    EXPECT_EQ(edit->Configuracoes()->objectName(), u("cfgedHora"));
    EXPECT_EQ(edit->Configuracoes()->Requerido()->objectName(), u("reqcfgedHora"));
    EXPECT_EQ(edit->Configuracoes()->ColorOnFocus()->objectName(), u("cofcfgedHora"));
    EXPECT_EQ(edit->KeloHint()->objectName(), u("ahedHora"));
    EXPECT_EQ(window.findChild<TKeloEditRequerido*>(u("reqcfgedHora")), edit->Configuracoes()->Requerido());
}

// Choosing tpValor brings right alignment, both in the setting and in the widget, and a maximum
// length of 16. Decimals set after the kind keep their value.
TEST_F(KeloWindowTest, TheKindBringsAlignmentLengthAndDecimals) {
    TKeloConfiguracoes* cfg = edit->Configuracoes();
    cfg->setTipoEdit(tpValor);
    cfg->setDecimais(2);
    EXPECT_EQ(cfg->EditAlign(), eaRight);
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    EXPECT_EQ(edit->MaxLength(), 16);
    EXPECT_EQ(cfg->Decimais(), 2);

    // The same kind again leaves hand-made changes alone.
    edit->setMaxLength(20);
    cfg->setTipoEdit(tpValor);
    EXPECT_EQ(edit->MaxLength(), 20);
    EXPECT_EQ(cfg->Decimais(), 2);

    // A different kind applies everything it brings: tpHora gives left alignment and length 5, and
    // puts the decimals back to 0.
    cfg->setTipoEdit(tpHora);
    EXPECT_EQ(cfg->EditAlign(), eaLeft);
    EXPECT_TRUE(edit->alignment() & Qt::AlignLeft);
    EXPECT_EQ(edit->MaxLength(), 5);
    EXPECT_EQ(cfg->Decimais(), 0);
}

// Property names match whatever their case, and a kind may be written by its name as text. The
// write goes through the same setter, so MaxLength follows to 5.
TEST_F(KeloWindowTest, SettingsAreWrittenByNameWithoutRegardToCase) {
    ASSERT_TRUE(writePropertyNoCase(edit->Configuracoes(), u("tipoedit"), u("tpHora")));
    EXPECT_EQ(edit->Configuracoes()->TipoEdit(), tpHora);
    EXPECT_EQ(edit->MaxLength(), 5);
    ASSERT_TRUE(writePropertyNoCase(edit, u("maxlength"), 8));
    EXPECT_EQ(edit->MaxLength(), 8);
    ASSERT_TRUE(writePropertyNoCase(edit->Configuracoes()->Requerido(), u("COLOR"), 14155775u));
    // An ordinal outside the kinds changes nothing.
    writePropertyNoCase(edit->Configuracoes(), u("TipoEdit"), 12);
    EXPECT_EQ(edit->Configuracoes()->TipoEdit(), tpHora);
    // Writing a name the edit does not carry reports false.
    EXPECT_FALSE(writePropertyNoCase(edit, u("MensagemVazio"), QString()));
}

// On a code field, 2 decimals raise the error and Decimais stays 0, yet -1 is stored.
TEST_F(KeloWindowTest, DecimalsOnlyForValues) {
    TKeloConfiguracoes* cfg = edit->Configuracoes();
    cfg->setTipoEdit(tpCodigo);
    EXPECT_EQ(errorOf([&] { cfg->setDecimais(2); }),
              u("Impossível definir decimais para um edit que não seja do tipo tpValor"));
    EXPECT_EQ(cfg->Decimais(), 0);
    cfg->setDecimais(-1);
    EXPECT_EQ(cfg->Decimais(), -1);
}

// eaLeft is already the setting, so it leaves the centring set straight on the widget in place.
// eaDefault lays the text out on the left.
TEST_F(KeloWindowTest, TheSameAlignmentDoesNotRebuild) {
    edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    edit->Configuracoes()->setEditAlign(eaLeft);
    EXPECT_TRUE(edit->alignment() & Qt::AlignHCenter);
    edit->Configuracoes()->setEditAlign(eaCenter);
    EXPECT_TRUE(edit->alignment() & Qt::AlignHCenter);
    edit->Configuracoes()->setEditAlign(eaDefault);
    EXPECT_TRUE(edit->alignment() & Qt::AlignLeft);
}

// Carries a lowercase mensagemvazio property, giving the walk under the edit something to clear.
class MessageHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString mensagemvazio MEMBER message)

public:
    using QObject::QObject;
    QString message = QStringLiteral("Preencha");
};

// The walk goes down through components owned by the edit. middle has no such property, so the
// walk goes on below it. holder's message is cleared, and sibling, owned by holder, is not
// reached.
TEST_F(KeloWindowTest, ANewKindClearsMensagemVazioBelowTheEdit) {
    QObject middle;
    MessageHolder holder;
    MessageHolder sibling;
    addOwnedComponent(edit, &middle);
    addOwnedComponent(&middle, &holder);
    addOwnedComponent(&holder, &sibling); // below a component that has one: not visited
    edit->Configuracoes()->setTipoEdit(tpData);
    EXPECT_EQ(holder.message, QString());
    EXPECT_EQ(sibling.message, u("Preencha"));
}

// The owner is checked before anything is parented, so the error leaves the plain object with no
// children.
TEST(KeloSettings, OwnersAreChecked) {
    QObject plain;
    EXPECT_EQ(errorOf([&] { TKeloConfiguracoes settings(&plain); }),
              u("AOwner necessita ser TKeloMaskEditBase"));
    EXPECT_TRUE(plain.children().isEmpty());
}

#include "KeloConfiguracoesTest.moc"
