// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/message_box.h"

// A fresh folder that is the current folder while a test runs, so that list files and
// media can have Windows names such as "C:\lists\x.m3u" (on Linux these are plain
// file names with backslashes in them), and a recorder of the boxes shown.
class ListFolderTest : public ::testing::Test {
public:
    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

protected:
    void SetUp() override {
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        char pattern[] = "/tmp/tarvoly-lists-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box);
            return (box.flags & platform::kBoxYesNo) ? answer : int(platform::kAnswerOk);
        });
    }
    void TearDown() override {
        platform::setMessageBoxHandler(nullptr);
        ASSERT_EQ(chdir(previous_.c_str()), 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    std::vector<std::string> captions() const {
        std::vector<std::string> all;
        for (const auto& box : boxes) all.push_back(box.caption);
        return all;
    }

    std::vector<platform::MessageBoxRequest> boxes;
    int answer = platform::kAnswerYes;  // to Yes/No boxes

private:
    std::string previous_;
    std::string folder_;
};
