// The C exports of the stream.
#include <new>

#include "devicelink/Log.h"
#include "devicelink/OpenError.h"
#include "devicelink/OpenPaths.h"
#include "devicelink/Stream.h"

namespace devicelink { void WorkerMain(qxds_handle* h); }

using namespace devicelink;

extern "C" {

QXDS_API qxds_handle* qxds_create(void) {
    qxds_handle* h = new (std::nothrow) qxds_handle();
    if (!h) return nullptr;
    if (h->ring.Ok() && h->stop_fd >= 0 && h->io_lock_ok) {
        try {
            h->worker_thread = std::thread(WorkerMain, h);
            h->worker_running = true;
        } catch (...) {
            h->worker_running = false;
        }
    }
    return h;
}

QXDS_API void qxds_destory(qxds_handle* h) {
    if (!h) return;
    StopReader(h);
    if (h->worker_running) {
        h->quit_event.Set();
        h->start_event.Set();
        h->worker_thread.join();
    }
    // A stream lost and never closed would keep its slot of the table until this
    // process ends.
    if (h->path_recorded) RemoveOpenPath(PathOf(h->device_record.path, 254));
    delete h;
}

QXDS_API int qxds_open_com(qxds_handle* h, const qxds_com_settings* s, uint32_t* err) {
    if (!h || !s) {
        ReportOpenFailure(err, QXDS_ERR_INVALID_ARG, 0, "");
        return 0;
    }
    return OpenSerial(h, s->port, s->baud, s->byte_size, s->stop_bits, s->parity, s->flow, err) ? 1 : 0;
}

QXDS_API int qxds_open_usb(qxds_handle* h, const qxds_usb_device* device, uint32_t open_flag, uint32_t* err) {
    if (!h) {
        ReportOpenFailure(err, QXDS_ERR_INVALID_ARG, 0, "");
        return 0;
    }
    return OpenUsb(h, device, open_flag, err) ? 1 : 0;
}

QXDS_API int qxds_change_serial_settings(qxds_handle* h, const qxds_com_settings* s) {
    if (!h || !s || !IsOpen(h) || h->kind.load() != 10 || s->port != h->com_port) return 0;
    return SetupCom(h, s->baud, s->byte_size, s->stop_bits, s->parity, s->flow) ? 1 : 0;
}

QXDS_API int qxds_is_open(qxds_handle* h) { return IsOpen(h) ? 1 : 0; }

QXDS_API int qxds_write(qxds_handle* h, const void* bytes, uint32_t length) {
    if (!h || (!bytes && length)) return 0;
    return LockedWrite(h, static_cast<const uint8_t*>(bytes), length) ? 1 : 0;
}

static uint32_t FinishRead(qxds_handle* h, uint32_t n, uint32_t* err) {
    if (err) *err = IsOpen(h) ? 0 : 3;
    return n;
}

QXDS_API uint32_t qxds_read(qxds_handle* h, void* buffer, uint32_t size, uint32_t timeout_ms, uint32_t* err) {
    if (!h) return 0;
    uint32_t n = ReadCore(h, static_cast<uint8_t*>(buffer), size, timeout_ms, h->inter_byte_ms.load(), nullptr, 0);
    return FinishRead(h, n, err);
}

QXDS_API uint32_t qxds_read_ex(qxds_handle* h, void* buffer, uint32_t size, uint32_t first, uint32_t next,
                               uint32_t* err) {
    if (!h) return 0;
    uint32_t n = ReadCore(h, static_cast<uint8_t*>(buffer), size, first, next, nullptr, 0);
    return FinishRead(h, n, err);
}

QXDS_API uint32_t qxds_read_until(qxds_handle* h, void* buffer, uint32_t size, uint32_t first, uint32_t next,
                                  const void* pattern, uint32_t pattern_length, uint32_t* err) {
    if (!h) return 0;
    uint32_t n = ReadCore(h, static_cast<uint8_t*>(buffer), size, first, next,
                          static_cast<const uint8_t*>(pattern), pattern_length);
    return FinishRead(h, n, err);
}

QXDS_API uint32_t qxds_clean(qxds_handle* h, uint32_t timeout_ms) { return h ? Clean(h, timeout_ms) : 0; }

QXDS_API void qxds_close(qxds_handle* h) {
    if (!h) return;
    if (h->path_recorded) {
        RemoveOpenPath(PathOf(h->device_record.path, 254));
        h->path_recorded = false;
    }
    ReleaseTable();
    StopReader(h);
}

}  // extern "C"
