// The database clock reader: reads on its own thread, one at a time, and hands the outcome back.
#include "DatabaseClockReader.h"
#include "Error.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <semaphore>
#include <thread>

using namespace relogio;
using namespace relogio::app;

namespace {

struct Outcome {
    bool ok = false;
    TDateTime clock = 0;
    QThread* thread = nullptr;
};

/// The outcomes a reader hands over, as its owner sees them.
struct Recorder {
    explicit Recorder(DatabaseClockReader& reader) : reader(reader) {
        QObject::connect(&reader, &DatabaseClockReader::finished, [this](bool ok, TDateTime clock) {
            outcome = Outcome{ok, clock, QThread::currentThread()};
        });
    }
    /// The outcome of the read in flight, once handed over.
    std::optional<Outcome> await() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !reader.reading(); }, 5000));
        return outcome;
    }
    DatabaseClockReader& reader;
    std::optional<Outcome> outcome;
};

TEST(DatabaseClockReader, NeverStartsASecondReadWhileOneIsInFlight) {
    std::binary_semaphore answer(0);
    std::atomic<int> reads = 0;
    std::atomic<QThread*> readThread = nullptr;
    DatabaseClockReader reader([&] {
        ++reads;
        readThread = QThread::currentThread();
        answer.acquire();
        return TDateTime(0.5);
    });
    Recorder recorder(reader);

    ASSERT_TRUE(reader.request());
    EXPECT_TRUE(reader.reading());
    EXPECT_FALSE(reader.request());
    QTest::qWait(50);
    EXPECT_FALSE(reader.request());
    EXPECT_FALSE(recorder.outcome);

    answer.release();
    const std::optional<Outcome> got = recorder.await();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->clock, 0.5);
    EXPECT_EQ(reads, 1);
    // Read elsewhere, handed over to the thread the reader lives on.
    EXPECT_NE(readThread.load(), QThread::currentThread());
    EXPECT_EQ(got->thread, QThread::currentThread());

    // The next read starts once the outcome is handed over.
    recorder.outcome.reset();
    ASSERT_TRUE(reader.request());
    answer.release();
    ASSERT_TRUE(recorder.await());
    EXPECT_EQ(reads, 2);
}

TEST(DatabaseClockReader, AReadThatRaisesIsHandedOverAsFailed) {
    DatabaseClockReader reader(
        []() -> TDateTime { throw Error(QStringLiteral("O banco de dados não respondeu")); });
    Recorder recorder(reader);
    ASSERT_TRUE(reader.request());
    const std::optional<Outcome> got = recorder.await();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
}

TEST(DatabaseClockReader, GoingAwayWaitsForTheReadInFlight) {
    std::atomic<bool> reading = false;
    std::atomic<bool> done = false;
    {
        DatabaseClockReader reader([&] {
            reading = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            done = true;
            return TDateTime(0);
        });
        ASSERT_TRUE(reader.request());
        ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load(); }, 5000));
    }
    // Whatever the read used may go now; its outcome went with the reader.
    EXPECT_TRUE(done);
    QTest::qWait(20);
}

} // namespace
