/*
 * Runs work on a POSIX thread of a set stack size, behind a handle that can be moved. started_
 * says whether the handle still has a thread to join or detach; join, detach and being moved from
 * all clear it, so a thread is given up once, and the destructor waits for one still held.
 */
#include "host/threads.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

void* runWork(void* work) {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
    (*owned)();
    return nullptr;
}

}  // namespace

HostThread::HostThread(HostThread&& other) noexcept
    : thread_(other.thread_), started_(std::exchange(other.started_, false)) {}

HostThread& HostThread::operator=(HostThread&& other) noexcept {
    if (this != &other) {
        // The thread held so far is waited for before its handle is overwritten.
        if (started_) join();
        thread_ = other.thread_;
        started_ = std::exchange(other.started_, false);
    }
    return *this;
}

HostThread::~HostThread() {
    if (started_) join();
}

void HostThread::join() {
    if (!std::exchange(started_, false)) return;
    pthread_join(thread_, nullptr);
}

void HostThread::detach() {
    if (!std::exchange(started_, false)) return;
    pthread_detach(thread_);
}

Result<HostThread> startHostThread(std::function<void()> work) {
    pthread_attr_t attributes;
    // These calls return their error number, so failure carries the first one.
    int failure = pthread_attr_init(&attributes);
    if (failure == 0) failure = pthread_attr_setstacksize(&attributes, hostThreadStack);
    HostThread thread;
    if (failure == 0) {
        // On the heap, as the work must outlive this call.
        auto owned = std::make_unique<std::function<void()>>(std::move(work));
        failure = pthread_create(&thread.thread_, &attributes, runWork, owned.get());
        if (failure == 0) {
            // The thread's runWork owns it now.
            static_cast<void>(owned.release());
            thread.started_ = true;
        }
    }
    pthread_attr_destroy(&attributes);
    if (failure != 0) return Failure{std::strerror(failure)};
    return thread;
}
