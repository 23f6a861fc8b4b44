// SPDX-License-Identifier: MIT
#include "shell/list_read.h"

#include <utility>

// What the thread reads and what it finds; the thread and the read share it, so a read
// let go leaves it to the thread.
struct ListRead::Job {
    std::string name;                 // the list file, or
    std::unique_ptr<Playlist> names;  // the names given at once
    bool warnInvalid = true;
    std::unique_ptr<Result> result = std::make_unique<Result>();

    // The list file and the lists it names are two reads, and each shows a box once:
    // the lists are read only when the file gave entries, so no box shows twice.
    void read() {
        PlayQueue& queue = *result->queue;
        queue.keepBoxesIn(&result->boxes);
        if (names) {
            queue.assignFrom(*names);
        } else {
            Playlist list;
            list.setWarnInvalid(warnInvalid);
            list.keepBoxesIn(&result->boxes);
            result->fileEntries = list.load(name.c_str(), false, false);
            if (result->fileEntries > 0) queue.assignFrom(list);
        }
        queue.keepBoxesIn(nullptr);
    }
};

ListRead::ListRead(std::shared_ptr<platform::MessageTarget> target, uint32_t id,
                   std::shared_ptr<Job> job)
    : job_(std::move(job)), id_(id) {
    std::shared_ptr<Job> shared = job_;
    bool started = thread_.start([shared, target, id] {
        shared->read();
        target->post(WM_LIST_READ, 0, intptr_t(id));
        return 0;
    });
    if (!started) target->post(WM_LIST_READ, 0, intptr_t(id));  // an empty read
}

ListRead::~ListRead() = default;  // the thread keeps the job alive as long as it runs

std::unique_ptr<ListRead> ListRead::ofFile(std::shared_ptr<platform::MessageTarget> target,
                                           uint32_t id, const std::string& name,
                                           bool warnInvalid) {
    auto job = std::make_shared<Job>();
    job->name = name;
    job->warnInvalid = warnInvalid;
    return std::unique_ptr<ListRead>(new ListRead(std::move(target), id, std::move(job)));
}

std::unique_ptr<ListRead> ListRead::ofNames(std::shared_ptr<platform::MessageTarget> target,
                                            uint32_t id, std::unique_ptr<Playlist> names) {
    auto job = std::make_shared<Job>();
    job->names = std::move(names);
    return std::unique_ptr<ListRead>(new ListRead(std::move(target), id, std::move(job)));
}

std::unique_ptr<ListRead::Result> ListRead::takeResult() {
    std::unique_ptr<Result> result = std::move(job_->result);
    if (!result) result = std::make_unique<Result>();
    return result;
}
