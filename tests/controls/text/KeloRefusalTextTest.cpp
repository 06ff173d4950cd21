// The masked edit's words for each refusal of the text rules.
#include "KeloRefusalText.h"

#include "RowName.h"
#include "RowPrinter.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kelo;
using fieldtext::Refusal;
using relogio::testing::rowName;
using relogio::testing::u;

namespace {

// One row of the table: name labels the row when it is printed, refusal is the value handed to
// maskedEditText, and words is the text expected back, written in UTF-8.
struct WordingCase {
    const char* name;
    Refusal refusal;
    const char* words;
};

// Googletest finds this overload through the argument's namespace and uses it to show a failing
// parameter, printing the name and the refusal's integer value instead of the struct's raw bytes.
void PrintTo(const WordingCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, int(c.refusal));
}

class RefusalWording : public ::testing::TestWithParam<WordingCase> {};

TEST_P(RefusalWording, SaysWhatWasRefused) {
    EXPECT_EQ(refusaltext::maskedEditText(GetParam().refusal), u(GetParam().words));
}

INSTANTIATE_TEST_SUITE_P(
    EachRefusal, RefusalWording,
    ::testing::Values(WordingCase{"Requerido", Refusal::Requerido, "Campo obrigatório. Favor preencher!"},
                      WordingCase{"CpfCnpj", Refusal::CpfCnpj, "CPF/CNPJ inválido. Verifique!"},
                      WordingCase{"Data", Refusal::Data, "Data inválida. Verifique!"},
                      WordingCase{"Hora", Refusal::Hora, "Hora inválida. Verifique!"},
                      WordingCase{"DataHora", Refusal::DataHora, "Data/Hora Inválida. Verifique!"},
                      WordingCase{"Competencia", Refusal::Competencia, "Competência inválida. Verifique!"},
                      WordingCase{"ChaveNFe", Refusal::ChaveNFe, "Chave da nota fiscal inválida!"},
                      WordingCase{"Valor", Refusal::Valor, "Valor inválido. Verifique!"}),
    rowName);

} // namespace
