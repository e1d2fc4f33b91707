#pragma once
// User-interface services for tests: records every message and question, answers
// from a queue (else a fixed answer), and runs posted work at once or on demand.
#include "shell/UiServices.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class CRecordingUiServices final : public IUiServices {
public:
    struct Message {
        wxString text;
        wxString caption;
        long style;
    };

    CRecordingUiServices() { previous_ = InstallUiServices(this); }
    ~CRecordingUiServices() override { InstallUiServices(previous_); }

    int MessageBox(const wxString& text, const wxString& caption, long style) override {
        std::lock_guard<std::mutex> lock(mutex_);
        messages.push_back({text, caption, style});
        if (!answers.empty()) {
            int a = answers.front();
            answers.pop_front();
            return a;
        }
        return defaultAnswer;
    }
    void Progress(int done, int total, const wxString&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        progress.emplace_back(done, total);
    }
    void PostToUi(std::function<void()> work) override {
        if (runPostedAtOnce) {
            if (work) work();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        posted.push_back(std::move(work));
    }
    // Runs work queued while runPostedAtOnce is false; returns how many ran.
    size_t RunPosted() {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            now.swap(posted);
        }
        for (auto& w : now)
            if (w) w();
        return now.size();
    }
    std::vector<Message> Messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages;
    }

    std::vector<Message> messages;
    std::deque<int> answers;
    int defaultAnswer = IDOK;
    std::vector<std::pair<int, int>> progress;
    std::deque<std::function<void()>> posted;
    bool runPostedAtOnce = true;

private:
    std::mutex mutex_;
    IUiServices* previous_ = nullptr;
};
