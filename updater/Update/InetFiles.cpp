#include "updater/Update/InetFiles.h"

void CInetFiles::Add(CInetFile* file) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_files.emplace_back(file);
}

CInetFile* CInetFiles::GetHead() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_files.empty() ? nullptr : m_files.front().get();
}

size_t CInetFiles::GetCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_files.size();
}

void CInetFiles::Remove(CInetFile* file) {
    std::unique_ptr<CInetFile> taken;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_files.begin(); it != m_files.end(); ++it)
            if (it->get() == file) {
                taken = std::move(*it);
                m_files.erase(it);
                break;
            }
    }
    // Destroyed outside the lock: it waits for the download's thread.
}

void CInetFiles::RemoveAll() {
    for (;;) {
        std::unique_ptr<CInetFile> first;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_files.empty()) return;
            first = std::move(m_files.front());
            m_files.pop_front();
        }
    }
}
