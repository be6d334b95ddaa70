#pragma once

// A fresh engine (own data folder, log captured), the lines of its analytics file parsed as JSON, and
// the development-build and editor flags restored after each test.

#include "TestEngine.h"
#include "analytics/AnalyticsClient.h"
#include "analytics/FirebaseAnalyticAdapter.h"
#include "platform/core/Log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs::test {

class AnalyticsFixture : public ::testing::Test {
protected:
    ~AnalyticsFixture() override {
        rs::Log::SetDevelopmentBuild(developmentBuild_);
        AnalyticTools::FirebaseAnalyticAdapter::OverrideIsEditor(std::nullopt);
    }

    // Every line of the analytics file, each parsed (a line that is not JSON fails the test).
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines = AnalyticsClient::ReadLines();
        for (const nlohmann::json& parsed : lines) {
            EXPECT_FALSE(parsed.is_discarded())
                << "a line of " << AnalyticsClient::FilePath() << " is not JSON";
        }
        return lines;
    }

    // The log lines containing `fragment`.
    int CountLogged(const std::string& fragment) const {
        int count = 0;
        for (const auto& [level, text] : engine.LogLines()) {
            count += text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    rs::test::TestEngine engine;

private:
    bool developmentBuild_ = rs::Log::IsDevelopmentBuild();
};

} // namespace rs::test
