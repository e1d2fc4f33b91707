/*
 * Turns the login manager's sleep signal into the reconnect flag. Start subscribes on a bus,
 * OnSignal unpacks the signal's boolean, and OnPrepareForSleep asks the gate before raising the
 * flag. One mutex guards the connection, the gate and the clock.
 */
#include "shell/widgets/ResumeWatch.h"

#include "platform/Tick.h"

#include <gio/gio.h>

std::atomic<uint32_t> g_reconnectFlag{0};

bool CResumeGate::OnResume(uint32_t nowMs) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFF000 to 0x1000 is
    // 8192 ms, so that resume counts. A refused resume leaves m_last alone, so repeated signals do
    // not lengthen the wait.
    if (m_seen && static_cast<uint32_t>(nowMs - m_last) <= 5000) return false;
    m_seen = true;
    m_last = nowMs;
    return true;
}

void CResumeGate::Reset() {
    m_seen = false;
    m_last = 0;
}

CResumeWatch& CResumeWatch::Instance() {
    static CResumeWatch watch;
    return watch;
}

// The subscription holds a bare pointer to this object and must end before it.
CResumeWatch::~CResumeWatch() { Stop(); }

namespace {
void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
              gpointer user) {
    // g_variant_get needs a value that matches its format, so other signatures are dropped first.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    gboolean start = FALSE;
    g_variant_get(parameters, "(b)", &start);
    static_cast<CResumeWatch*>(user)->OnPrepareForSleep(start != FALSE);
}
}  // namespace

// GDBus delivers the signal in the thread-default main context of the thread that calls Start, so
// that context has to be running.
bool CResumeWatch::Start(const std::string& busAddress) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connection) return true;
    GError* error = nullptr;
    GDBusConnection* connection = nullptr;
    if (busAddress.empty()) {
        connection = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    } else {
        connection = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    }
    if (!connection) {
        if (error) g_error_free(error);
        // m_connection is still null here, so Start can be tried again later.
        return false;
    }
    // Only the login manager's own signal counts: the sender is its well-known name.
    m_subscription = g_dbus_connection_signal_subscribe(
        connection, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
    m_connection = connection;
    return true;
}

void CResumeWatch::Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connection) return;
    auto* connection = static_cast<GDBusConnection*>(m_connection);
    // Unsubscribing needs the connection, so it comes before the reference is given up.
    if (m_subscription) g_dbus_connection_signal_unsubscribe(connection, m_subscription);
    m_subscription = 0;
    g_object_unref(connection);
    m_connection = nullptr;
}

bool CResumeWatch::IsListening() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connection != nullptr;
}

void CResumeWatch::OnPrepareForSleep(bool start) {
    if (start) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The clock runs with the mutex held and must not call back into this object, since std::mutex
    // is not recursive.
    uint32_t now = m_clock ? m_clock() : platform::GetTickMs();
    if (m_gate.OnResume(now)) g_reconnectFlag.store(1);
}

void CResumeWatch::SetClock(std::function<uint32_t()> clock) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(clock);
}

void CResumeWatch::ResetGate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gate.Reset();
}
