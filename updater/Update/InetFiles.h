#pragma once
// The locked queue of downloads that the updater's window owns; the downloads run
// one after another from its head.
#include "updater/Update/InetFile.h"

#include <list>
#include <memory>
#include <mutex>

class CInetFiles {
public:
    CInetFiles() = default;
    ~CInetFiles() { RemoveAll(); }
    CInetFiles(const CInetFiles&) = delete;
    CInetFiles& operator=(const CInetFiles&) = delete;

    // Takes ownership.
    void Add(CInetFile* file);
    CInetFile* GetHead() const;
    size_t GetCount() const;
    // Takes the download out of the queue and destroys it (waiting for its thread).
    void Remove(CInetFile* file);
    // Removes and destroys every download, the first one first.
    void RemoveAll();

private:
    mutable std::mutex m_lock;
    std::list<std::unique_ptr<CInetFile>> m_files;
};
