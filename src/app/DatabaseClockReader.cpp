// The database clock read off the window's thread.
#include "DatabaseClockReader.h"

#include <optional>

namespace relogio::app {

DatabaseClockReader::DatabaseClockReader(Read read, QObject* parent)
    : QObject(parent), read_(std::move(read)), thread_([this] { run(); }) {}

DatabaseClockReader::~DatabaseClockReader() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // An outcome posted during the join is dropped with the reader's other posted events.
}

bool DatabaseClockReader::request() {
    if (reading_)
        return false;
    reading_ = true;
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
    return true;
}

void DatabaseClockReader::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return wanted_ || ending_; });
            if (ending_)
                return;
            wanted_ = false;
        }
        std::optional<TDateTime> clock;
        try {
            clock = read_();
        } catch (...) {
            // A failed read is an outcome like any other; what failed is not the window's to show.
        }
        QMetaObject::invokeMethod(
            this,
            [this, clock] {
                reading_ = false;
                emit finished(clock.has_value(), clock.value_or(0));
            },
            Qt::QueuedConnection);
    }
}

} // namespace relogio::app
