// The database clock read off the window's thread, for the once-a-second tick.
#pragma once

#include "DateTime.h"

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace relogio::app {

/// Reads the database clock on a thread of its own, one read at a time, and hands the outcome to the
/// thread the reader lives on. A server that stops answering holds only the reader's thread, never the
/// window's.
class DatabaseClockReader : public QObject {
    Q_OBJECT

public:
    /// How a read is made (the program: services::databaseNow); it may raise, and may take long.
    using Read = std::function<TDateTime()>;

    explicit DatabaseClockReader(Read read, QObject* parent = nullptr);
    /// Waits for the read in flight, if any: the read may be using what outlives the reader only just.
    ~DatabaseClockReader() override;
    DatabaseClockReader(const DatabaseClockReader&) = delete;
    DatabaseClockReader& operator=(const DatabaseClockReader&) = delete;

    /// Starts a read; false, and nothing started, while one is in flight.
    bool request();
    /// A read has been started and its outcome not yet handed over.
    bool reading() const { return reading_; }

signals:
    /// The outcome of a read, on the reader's own thread: `ok` false when the read failed.
    void finished(bool ok, relogio::TDateTime clock);

private:
    void run();

    Read read_;
    bool reading_ = false; ///< touched on the reader's own thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false; ///< under mutex_
    bool ending_ = false; ///< under mutex_
    std::thread thread_;
};

} // namespace relogio::app
