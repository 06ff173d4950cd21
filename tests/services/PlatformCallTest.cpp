// callPlatform: answers passed through, platform failures turned into Error.
#include "PlatformCall.h"
#include "ErrorOf.h"
#include "PlatformError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace relogio::services {
namespace {

using relogio::testing::errorOf;

// callPlatform hands back whatever the call returns, a value or a reference.
TEST(CallPlatform, AnswersWhatTheCallAnswers) {
    EXPECT_EQ(callPlatform([] { return 42; }), 42);
    std::u16string text = u"kept";
    std::u16string& same = callPlatform([&]() -> std::u16string& { return text; });
    EXPECT_EQ(&same, &text) << "a reference comes back as the same object";
}

// A PlatformError comes out as an Error with its text kept, backslashes and accents included; an
// InvalidDataType is worded as "Invalid data type for" followed by its quoted text.
TEST(CallPlatform, APlatformFailureComesOutAsErrorWithItsText) {
    struct Row {
        std::u16string text;
        bool invalidDataType;
        const char* message;
    };
    const Row rows[] = {
        {u"Cannot read /tmp/host/registry.reg", false, "Cannot read /tmp/host/registry.reg"},
        {u"Não há registro em C:\\Relógio", false, "Não há registro em C:\\Relógio"},
        {u"TZI", true, "Invalid data type for 'TZI'"},
    };
    for (const Row& row : rows) {
        const auto message = errorOf([&] {
            callPlatform([&]() -> int {
                if (row.invalidDataType)
                    throw platform::InvalidDataType(row.text);
                throw platform::PlatformError(row.text);
            });
        });
        EXPECT_EQ(message, QString::fromUtf8(row.message));
        // The same call caught as Error shows its kind.
        try {
            callPlatform([&]() -> int { throw platform::PlatformError(row.text); });
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), ErrorKind::PlatformCall) << "told apart from a database's failure";
        }
    }
}

TEST(CallPlatform, OtherFailuresPassUnchanged) {
    // Exceptions other than platform failures pass through unconverted, and an existing Error
    // keeps its own message.
    EXPECT_THROW(callPlatform([] { throw std::logic_error("a fault of the caller"); }), std::logic_error);
    EXPECT_EQ(errorOf([] { callPlatform([] { throw Error(QStringLiteral("already an Error")); }); }),
              QStringLiteral("already an Error"));
}

} // namespace
} // namespace relogio::services
