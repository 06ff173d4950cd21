// The adjustment command on the window, with the emulated host: the registry script run through the
// emulated interpreter, the zone and the clock into clock.ini.
#include "AlignmentWorker.h"
#include "AppTestFixture.h"
#include "DateTime.h"
#include "ErrorOf.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "Principal.h"
#include "ProgramEnd.h"
#include "QueryHelpers.h"
#include "RecordingDialogs.h"
#include "RegistryStore.h"
#include "RowPrinter.h"
#include "Text.h"
#include "ZoneInstall.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace relogio;
using namespace relogio::app;
using relogio::testing::zoneList;

namespace {

// Keeps what each started script held when it was started: the OS seam of these tests.
class ScriptRecorder : public platform::Processes {
public:
    // Every member but create passes straight through to the wrapped host's process part.
    explicit ScriptRecorder(platform::Host& base) : base_(base) {}
    platform::ProcessCreation create(const std::u16string& commandLine, std::uint16_t show,
                                     std::uint32_t flags) override {
        // The command line is the script's path in quotes; they are removed so that the file can
        // be read back.
        QString path = QString::fromStdU16String(commandLine);
        if (path.startsWith(u'"') && path.endsWith(u'"'))
            path = path.mid(1, path.size() - 2);
        paths << path;
        QFile file(path);
        // The file is read before the process starts, because the runner deletes it after the run.
        // An unreadable path records an empty text, so paths and scripts stay index for index.
        scripts << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        // The path and script are recorded before the forced failure, so a test still sees what
        // would have run.
        if (creationError)
            return {nullptr, *creationError};
        return base_.processes().create(commandLine, show, flags);
    }
    std::uint32_t currentProcessId() override { return base_.processes().currentProcessId(); }
    bool processRunning(std::uint32_t id) override { return base_.processes().processRunning(id); }
    std::optional<std::uint64_t> processStartTime(std::uint32_t id) override {
        return base_.processes().processStartTime(id);
    }
    QStringList paths;
    QList<QByteArray> scripts;
    std::optional<std::uint32_t> creationError; ///< what every creation fails with, if anything

private:
    platform::Host& base_;
};

class AdjustmentCommand : public relogio::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeRegistry(
            zoneList({{"Brasilia", 180, "(UTC-03:00) Brasilia", "Brasilia Std"},
                      {"Berlin", -60, "(UTC+01:00) Berlin", "Berlin Std"}}) +
            // The Brasilia key with daylight dates set, as older exports have it.
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Brasilia]\r\n"
            "\"Dlt\"=\"Brasilia Dlt\"\r\n"
            "\"TZI\"=hex:b4,00,00,00,00,00,00,00,c4,ff,ff,ff,00,00,02,00,00,00,03,00,00,00,00,00,"
            "00,00,00,00,00,00,0a,00,00,00,03,00,00,00,00,00,00,00,00,00\r\n\r\n");
        writeConfig();
        // Ending the program sets `ended` instead of exiting, so a test can check the code it
        // asked for.
        setProcessEnd([this](int code) { ended = code; });
    }
    void TearDown() override {
        // The window holds a reference to host_, so it is destroyed before the program end and the
        // base fixture are reset.
        window.reset();
        setProcessEnd(nullptr);
        AppTest::TearDown();
    }

    void writeClockIni(const QByteArray& text) { writeHostFile(QStringLiteral("clock.ini"), text); }

    TFPrincipal& open() {
        platform::Host& base = makeHost();
        recorder = std::make_shared<ScriptRecorder>(base);
        // A shared_ptr with an empty owner points at the base host's part without owning it, so
        // the new Host never deletes what the base host still holds.
        auto parts = [&](auto& part) {
            return std::shared_ptr<std::remove_reference_t<decltype(part)>>(std::shared_ptr<void>(), &part);
        };
        // Only the processes part is the recorder; the order must follow Host::Parts, as the
        // scripted host below also does.
        platform::Host::Parts p{
            parts(base.registry()),   parts(base.clock()),  parts(base.services()),    recorder,
            parts(base.privileges()), parts(base.errors()), parts(base.environment()), parts(base.paths()),
            parts(base.sleeper()),    parts(base.files())};
        host_ = std::make_unique<platform::Host>(std::move(p));
        // The services code is pointed at the same host as the window, so both see the recorder.
        services::setHost(host_.get());
        window = std::make_unique<TFPrincipal>(*host_);
        return *window;
    }

    void choose(TFPrincipal& w, const QString& zone, const QTime& time) {
        // A zone that is not in the list gives index -1, which clears the choice instead of
        // failing here.
        w.cbFusoHorario->setCurrentIndex(w.cbFusoHorario->findText(zone));
        w.edHora->setAsTime(fromTime(time));
    }

    platform::SystemTime utcNow() { return host_->clock().systemTime(); }

    relogio::testing::RecordingDialogs dialogs;
    std::shared_ptr<ScriptRecorder> recorder;
    std::unique_ptr<platform::Host> host_;
    std::unique_ptr<TFPrincipal> window;
    std::optional<int> ended;
};

TEST_F(AdjustmentCommand, OnAWorkstationInstallsTheZoneAndTheClockAndSaysNothing) {
    writeClockIni("[TimeZone]\nStandardName=Berlin Std\nBias=-60\n");
    TFPrincipal& w = open();
    ASSERT_FALSE(w.servidor());
    choose(w, "(UTC-03:00) Brasilia", QTime(22, 0));
    w.btAjustaHorarioClick();

    ASSERT_EQ(recorder->scripts.size(), 1);
    // The recorded bytes are compared with the script, blank included.
    EXPECT_EQ(recorder->scripts[0], registryScript()) << "the seven lines, as they were run";
    EXPECT_TRUE(recorder->paths[0].startsWith(QString::fromStdU16String(host_->paths().temporaryFolder())))
        << "never in the program's folder, whose name cmd could change";
    EXPECT_TRUE(recorder->paths[0].endsWith(QStringLiteral("-reg.bat")));
    EXPECT_FALSE(QFile::exists(recorder->paths[0])) << "the script is deleted";
    const auto servers =
        host_->registry().openKey(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers");
    ASSERT_NE(servers, nullptr) << "the script ran";
    EXPECT_EQ(servers->readString(u"0"), u"0");

    const auto zone = host_->clock().dynamicTimeZoneInformation();
    EXPECT_EQ(zone.bias, 180);
    EXPECT_EQ(zone.daylightBias, -60);
    EXPECT_EQ(platform::fieldText(zone.standardName), u"Brasilia Std");
    EXPECT_EQ(platform::fieldText(zone.daylightName), u"Brasilia Dlt");
    EXPECT_EQ(platform::fieldText(zone.timeZoneKeyName), u"Brasilia");
    EXPECT_EQ(zone.standardDate, platform::SystemTime{}) << "the registry's daylight dates are not installed";
    EXPECT_EQ(zone.daylightDate, platform::SystemTime{});
    EXPECT_TRUE(zone.dynamicDaylightTimeDisabled);

    const auto now = utcNow();
    // Typed as 22:00 in Brasilia, whose bias is 180 minutes, the clock becomes 22:00 + 3 h = 01:00
    // UTC.
    EXPECT_EQ(now.hour, 1);
    EXPECT_EQ(now.minute, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(ended);
}

// One Windows major version and whether the clock should end up set.
struct VersionCase {
    const char* name;
    int majorVersion;
    bool clockSet;
    // Gives the case's name in failure output.
    friend void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }
};

class AdjustmentPrivileges : public AdjustmentCommand, public ::testing::WithParamInterface<VersionCase> {};

// The token holds only the system-time privilege: asking for the time-zone one fails and ends the block
// before the system-time privilege is enabled, so the clock is set only where it is not asked for.
TEST_P(AdjustmentPrivileges, TheTimeZonePrivilegeIsAskedForFromVersion6) {
    // The emulated token holds only the system-time privilege; MajorVersion decides whether the
    // time-zone privilege is asked for.
    writeClockIni("[TimeZone]\nStandardName=Berlin Std\nBias=-60\n[Privileges]\nHeld=SeSystemtimePrivilege\n"
                  "[System]\nMajorVersion=" +
                  QByteArray::number(GetParam().majorVersion) + "\n");
    TFPrincipal& w = open();
    // Five hours from the clock as it is, so that a clock left alone cannot read as set.
    const auto now = utcNow();
    // The typed time is Brasilia's local time, which is 3 h behind UTC. If UTC is 10:20, the typed
    // time is 12:20 and the expected clock is 15:20, while a clock left alone still reads 10:20.
    const QTime typed = QTime(now.hour, now.minute).addSecs(5 * 3600 - 3 * 3600);
    choose(w, "(UTC-03:00) Brasilia", typed);
    w.btAjustaHorarioClick();
    const QTime expected = typed.addSecs(3 * 3600);
    EXPECT_EQ(utcNow().hour == expected.hour() && utcNow().minute == expected.minute(), GetParam().clockSet);
}

// Version 5 never asks for the time-zone privilege, so the clock is set; version 6 asks for it, is
// refused, and leaves the clock alone.
INSTANTIATE_TEST_SUITE_P(Versions, AdjustmentPrivileges,
                         ::testing::Values(VersionCase{"Windows5", 5, true},
                                           VersionCase{"Windows6", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A script that did not run leaves daylight saving and time synchronisation on: the command still
// installs the zone and the clock, and says so.
TEST_F(AdjustmentCommand, AScriptThatDidNotRunIsReportedAndTheCommandGoesOn) {
    writeClockIni("[TimeZone]\nStandardName=Berlin Std\nBias=-60\n");
    TFPrincipal& w = open();
    // From here on every process creation fails with this code, so the script never runs and the
    // label must quote the code.
    recorder->creationError = 9009;
    choose(w, "(UTC-03:00) Brasilia", QTime(22, 0));
    w.btAjustaHorarioClick();

    EXPECT_EQ(w.lbHorarioMicro->text(),
              QStringLiteral("O script do registro não foi executado (código 9009): o ajuste automático do "
                             "horário de verão e a sincronização do relógio podem continuar ativos."));
    // The zone and the clock are still installed after the failed script.
    EXPECT_EQ(host_->clock().dynamicTimeZoneInformation().bias, 180);
    EXPECT_EQ(utcNow().hour, 1);
    EXPECT_TRUE(dialogs.messages.empty())
        << "no box: a workstation says nothing, a server says it in its label";
}

// A registry without zones leaves the list empty: the button says why it cannot run, and changes nothing.
TEST_F(AdjustmentCommand, AnEmptyListSaysWhyAndChangesNothing) {
    writeClockIni("[TimeZone]\nStandardName=Berlin Std\nBias=-60\n");
    // The registry is replaced by one with no zone key, so the list opens empty.
    writeRegistry("[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\r\n");
    TFPrincipal& w = open();
    ASSERT_EQ(w.cbFusoHorario->count(), 0);
    const auto before = host_->clock().dynamicTimeZoneInformation();
    // errorOf catches the message that the click raises.
    const auto error = relogio::testing::errorOf([&] { w.btAjustaHorarioClick(); });
    EXPECT_TRUE(dialogs.messages.empty()) << "the window opened saying nothing of it";
    EXPECT_EQ(error,
              QStringLiteral("A lista de fusos horários está vazia: O registro do Windows não tem a lista de "
                             "fusos horários (HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows "
                             "NT\\CurrentVersion\\Time Zones). Nada foi alterado."));
    EXPECT_TRUE(recorder->scripts.empty()) << "the registry script does not run";
    EXPECT_EQ(host_->clock().dynamicTimeZoneInformation().bias, before.bias);
}

TEST_F(AdjustmentCommand, AZoneWhoseKeyCannotBeOpenedInstallsNothing) {
    writeClockIni("[TimeZone]\nStandardName=Brasilia Std\nBias=180\n");
    TFPrincipal& w = open();
    choose(w, "(UTC+01:00) Berlin", QTime(3, 0));
    // The key goes after the list was filled, as when another program removes it.
    platform::emulated::RegistryStore(hostFile("registry.reg").toStdString())
        .modify([](platform::emulated::RegistryTree& tree) {
            tree.merge(
                "Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_LOCAL_MACHINE\\Software\\Microsoft\\"
                "Windows NT\\CurrentVersion\\Time Zones\\Berlin]\r\n");
        });
    const auto before = host_->clock().dynamicTimeZoneInformation();
    const auto error = relogio::testing::errorOf([&] { w.btAjustaHorarioClick(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("Berlin"))) << error->toStdString();
    EXPECT_EQ(host_->clock().dynamicTimeZoneInformation().bias, before.bias);
    EXPECT_EQ(platform::fieldText(host_->clock().dynamicTimeZoneInformation().standardName), u"Brasilia Std");
    QFile clock(hostFile("clock.ini"));
    ASSERT_TRUE(clock.open(QIODevice::ReadOnly));
    EXPECT_FALSE(clock.readAll().contains("OffsetMilliseconds")) << "the clock is not set";
}

TEST_F(AdjustmentCommand, OnTheServerClocksThatAlreadyAgreeEndTheProgramWithoutTheWarning) {
    writeClockIni("[TimeZone]\nStandardName=Brasilia Std\nBias=180\n");
    // A pgsql service that reports RUNNING makes the window treat this machine as the server.
    writeHostFile(QStringLiteral("services.ini"), "[pgsql-9.6]\nstate=echo RUNNING\n");
    TFPrincipal& w = open();
    ASSERT_TRUE(w.servidor());
    // The time proposed is the database's; typed as the machine's local time, the clocks agree.
    w.cbFusoHorario->setCurrentIndex(w.cbFusoHorario->findText("(UTC-03:00) Brasilia"));
    w.btAjustaHorarioClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Horários já estão iguais, sistema será finalizado."));
    // The program is ended with code 0.
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(w.adjustment().alignment(), nullptr) << "no worker is started";
}

} // namespace

// The machine's clock read as a script gives it, the rest of the clock as the host has it.
class ScriptedLocalTime : public platform::MachineClock {
public:
    // Local time comes from the scripted reads in order; every other member passes through to the
    // base clock.
    ScriptedLocalTime(platform::MachineClock& base, std::vector<platform::SystemTime> reads)
        : base_(base), reads_(std::move(reads)) {}
    platform::TimeZoneInformation timeZoneInformation() override { return base_.timeZoneInformation(); }
    platform::DynamicTimeZoneInformation dynamicTimeZoneInformation() override {
        return base_.dynamicTimeZoneInformation();
    }
    bool setTimeZoneInformation(const platform::TimeZoneInformation& zone) override {
        return base_.setTimeZoneInformation(zone);
    }
    bool setDynamicTimeZoneInformation(const platform::DynamicTimeZoneInformation& zone) override {
        return base_.setDynamicTimeZoneInformation(zone);
    }
    platform::SystemTime systemTime() override { return base_.systemTime(); }
    bool setSystemTime(const platform::SystemTime& time) override { return base_.setSystemTime(time); }
    platform::SystemTime localTime() override {
        const platform::SystemTime next = reads_.at(at_);
        // After the last read, that read is returned again on every later call.
        at_ = std::min(at_ + 1, reads_.size() - 1);
        return next;
    }
    void broadcastSettingChange() override { base_.broadcastSettingChange(); }
    std::uint32_t windowsMajorVersion() override { return base_.windowsMajorVersion(); }

private:
    platform::MachineClock& base_;
    std::vector<platform::SystemTime> reads_;
    std::size_t at_ = 0;
};

// One pair of machine readings around the database's time, and whether clocksAgree should accept
// them.
struct MinuteCase {
    const char* name;
    int beforeMinutes; ///< the machine's first read, in minutes from the database's clock
    int afterMinutes;  ///< its second read
    bool agree;
};

// Prints the two offsets as a row in failure output.
void PrintTo(const MinuteCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.beforeMinutes, c.afterMinutes);
}

class ClocksAgree : public AdjustmentCommand, public ::testing::WithParamInterface<MinuteCase> {};

// Read on either side of a minute boundary, two clocks that agree still agree; only a database minute
// that is neither of the machine's reads is a difference.
TEST_P(ClocksAgree, WhenTheDatabasesMinuteIsTheMachinesBeforeOrAfter) {
    const MinuteCase& c = GetParam();
    writeClockIni("[TimeZone]\nStandardName=Brasilia Std\nBias=180\n");
    open();
    QTime database = timeOf(services::databaseNow());
    // At 55 s or later, waiting 6 s moves the database into the next minute's first seconds, so
    // its minute cannot turn while the check runs.
    if (database.second() >= 55) { // keep the database's own minute from turning during the check
        QThread::sleep(6);
        database = timeOf(services::databaseNow());
    }
    // Builds a machine reading that is the given number of minutes from the database's time of
    // day; the date part is fixed.
    const auto read = [&](int minutes) {
        const QTime t = database.addSecs(minutes * 60);
        return platform::SystemTime{2026,
                                    12,
                                    3,
                                    16,
                                    static_cast<std::uint16_t>(t.hour()),
                                    static_cast<std::uint16_t>(t.minute()),
                                    static_cast<std::uint16_t>(t.second()),
                                    0};
    };
    platform::Host& base = *host_;
    // The first reading is the one taken before the database is asked, the second the one taken
    // after.
    ScriptedLocalTime clock(base.clock(), {read(c.beforeMinutes), read(c.afterMinutes)});
    auto part = [](auto& p) {
        return std::shared_ptr<std::remove_reference_t<decltype(p)>>(std::shared_ptr<void>(), &p);
    };
    // A second host that shares every part of host_ except the clock, which is replaced by the
    // scripted one.
    platform::Host scripted(platform::Host::Parts{
        part(base.registry()), part(static_cast<platform::MachineClock&>(clock)), part(base.services()),
        part(base.processes()), part(base.privileges()), part(base.errors()), part(base.environment()),
        part(base.paths()), part(base.sleeper()), part(base.files())});
    // In SameMinuteBeforeOnly the database minute equals the first reading, so the clocks agree.
    // In Neither, readings of -1 and +1 both miss it, so they do not.
    EXPECT_EQ(clocksAgree(scripted), c.agree);
}

INSTANTIATE_TEST_SUITE_P(Reads, ClocksAgree,
                         ::testing::Values(MinuteCase{"SameMinuteBoth", 0, 0, true},
                                           MinuteCase{"SameMinuteBeforeOnly", 0, 1, true},
                                           MinuteCase{"SameMinuteAfterOnly", -1, 0, true},
                                           MinuteCase{"Neither", -1, 1, false}),
                         [](const ::testing::TestParamInfo<MinuteCase>& info) {
                             // The case's name becomes the suffix of the test's name.
                             return std::string(info.param.name);
                         });
