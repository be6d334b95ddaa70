#pragma once

// A vibrator that keeps every pulse it is given, installed for the life of the object.

#include "platform/core/Vibration.h"

#include <memory>
#include <vector>

namespace rs::test {

class RecordingVibrator : public Vibrator {
public:
    struct Log {
        std::vector<int> pulses; // milliseconds, in order
        bool available = true;
    };

    explicit RecordingVibrator(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool Available() override { return log_->available; }
    void Pulse(int milliseconds, float) override { log_->pulses.push_back(milliseconds); }
    std::string Name() const override { return "recording"; }

    // Installs a recording vibrator (vibration switched on) until the scope ends.
    class Scope {
    public:
        Scope() : log(std::make_shared<Log>()) {
            Vibration::SetVibrator(std::make_unique<RecordingVibrator>(log));
            Vibration::SetEnabled(true);
        }
        ~Scope() {
            Vibration::SetVibrator(nullptr);
            Vibration::SetEnabled(true);
        }
        std::shared_ptr<Log> log;
    };

private:
    std::shared_ptr<Log> log_;
};

} // namespace rs::test
