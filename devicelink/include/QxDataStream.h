/*
 * QxDataStream: the device link library.
 *
 * Opens serial ports, USB virtual serial ports, HID devices and HID point-of-sale
 * devices as streams (one opaque qxds_handle per stream, with a worker thread that
 * reads everything the device sends into a 2 MB ring), reads with time-outs and
 * read-until, enumerates ports and devices, detects serial settings.
 *
 * Every export has C linkage. Results 1/0 mean success/failure; the reason goes
 * through an optional pointer to a u32 code (QXDS_ERR_*), a null pointer skips it.
 *
 * Port numbers. "COM n" is a number, not a device name: the port table maps it to
 * a tty. The ttys the system has get stable numbers from their kernel names
 *   ttyS<k>   -> COM k+1        (on-board 8250-class ports, only those present)
 *   ttyUSB<k> -> COM 33+k       (USB serial converters)
 *   ttyACM<k> -> COM 65+k       (USB virtual serial ports, CDC ACM)
 * and the section "ports" of the library settings file adds or overrides entries,
 * one a line, e.g.
 *   [ports]
 *   COM7=/dev/pts/3
 * so that any tty (a pseudo-terminal, for instance) can be opened as a port.
 *
 * Library settings file. "QxDataStream.ini" in the folder of the library itself
 * (found from an address inside the library), or the file named by the environment
 * variable QXDS_INI when that is set. Section "main" holds integer switches
 * (UseCommEvent, DetectOld, SeqDetect, NoPollingRead, FUSendInterval,
 * ExtraFlashSeconds, ExtraBaudRate, FrameSize); section "ports" as above.
 *
 * Cross-process table of open USB paths: POSIX shared memory "/ShareMemory", or the
 * name in the environment variable QXDS_SHM_NAME (a name beginning with '/').
 *
 * Log lines go to the standard error stream when the level set by QXSetLogLevel
 * allows them (0, silent, when the library is loaded).
 */
#ifndef QXDATASTREAM_H
#define QXDATASTREAM_H

#include <stdint.h>
#include <stddef.h>
#include <wchar.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(QXDS_BUILDING)
#define QXDS_API __attribute__((visibility("default")))
#else
#define QXDS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes written through err. */
#define QXDS_OK                    0u  /* success; after a read: the device is still open */
#define QXDS_ERR_OPEN_FAILED       1u  /* opening or setting up the device failed otherwise */
#define QXDS_ERR_NOT_FOUND         2u  /* no such port or device */
#define QXDS_ERR_CLOSED            3u  /* the device is closed */
#define QXDS_ERR_ALREADY_OPEN      4u  /* the handle already has an open device */
#define QXDS_ERR_IN_USE            5u  /* access denied, or the device is held by another
                                          (qxds_get_last_error tells which) */
#define QXDS_ERR_NO_WORKER         6u  /* the handle's worker thread is not running */
#define QXDS_ERR_POS_REFUSED       7u  /* a HID point-of-sale device refused the enable report */
#define QXDS_ERR_INVALID_ARG       8u  /* null record, port 0, baud 0, invalid options */
/* Package and firmware download results (firmware exports). */
#define QXDS_ERR_PACKAGE_REJECTED  9u
#define QXDS_ERR_PACKAGE_TYPE     10u
#define QXDS_ERR_NO_ANSWER        11u
#define QXDS_ERR_PACKAGE_LOAD     12u
#define QXDS_ERR_PROGRAMMING      13u
#define QXDS_ERR_NO_IMAGE         14u
#define QXDS_ERR_PACKAGE_OPEN     15u
#define QXDS_ERR_NOT_SUITED       17u
#define QXDS_ERR_NOT_SUITED_2     18u

/* Interface kinds. */
#define QXDS_KIND_NONE     0u
#define QXDS_KIND_USB      1u  /* USB device of the maker's driver interface, byte stream */
#define QXDS_KIND_HID      2u  /* HID device, 64-byte reports */
#define QXDS_KIND_HID_POS  3u  /* HID point-of-sale device, 64-byte reports, enable report on open */
#define QXDS_KIND_SERIAL  10u  /* serial port */

/* Serial port driver kinds in qxds_serial_port.kind. */
#define QXDS_PORT_PLAIN       0u
#define QXDS_PORT_NULL_MODEM  6u  /* a pseudo-terminal named in the section "ports" */
#define QXDS_PORT_USB_SERIAL  7u  /* USB virtual serial port */
#define QXDS_PORT_ONBOARD     8u  /* on-board 8250-class port */

/* Special time-out values. */
#define QXDS_NEXT_TIMEOUT_DEFAULT 0xFFFFFFFEu /* next time-out: the handle's inter-byte time */
#define QXDS_KEEP_BAUD            0xFFFFFFFFu /* baud: keep the port's current rate */

/* Serial settings; the same 12-byte layout as qxds_serial_port, so a detected
   port record can be passed as it is. */
typedef struct qxds_com_settings {
    uint16_t port;        /* COM n, 1 to 65535 */
    uint8_t reserved_kind;   /* not read (kind in qxds_serial_port) */
    uint8_t reserved_status; /* not read (status in qxds_serial_port) */
    uint32_t baud;        /* 0 refused; 0xFFFFFFFF keeps the current rate */
    uint8_t byte_size;    /* 4 to 8 */
    uint8_t stop_bits;    /* 0 one, 1 one and a half, 2 two */
    uint8_t parity;       /* 0 none, 1 odd, 2 even, 3 mark, 4 space */
    uint8_t flow;         /* 0 none, 1 RTS/CTS and DTR/DSR, 2 XON/XOFF */
} qxds_com_settings;

typedef struct qxds_serial_port {
    uint16_t port;
    uint8_t kind;         /* QXDS_PORT_* */
    uint8_t status;       /* 0, or the detection's error code (1, 2, 5) */
    uint32_t baud;        /* detected rate, 0 when nothing answered */
    uint8_t byte_size;
    uint8_t stop_bits;
    uint8_t parity;
    uint8_t flow;
} qxds_serial_port;

/* One USB or HID device. The path is an interface path of the shape
   \\?\hid#vid_XXXX&pid_XXXX[&mi_XX]#<instance>#{class} (UTF-16, zero-terminated). */
typedef struct qxds_usb_device {
    char16_t path[254];
    uint8_t kind;         /* QXDS_KIND_* */
    uint8_t reserved[3];
} qxds_usb_device;

/* One row of a vendor/product table. */
typedef struct qxds_vidpid_entry {
    uint16_t vid;
    uint16_t pid_mask;    /* AND-mask applied to the product id before comparing */
    uint16_t pid_min;     /* lowest product id, or the exact one */
    uint8_t kind;         /* kind given to a match, also the bit tested in the kind mask */
    uint8_t reserved;
    uint16_t pid_max;     /* highest product id when greater than pid_min */
    uint8_t interface;    /* interface number, compared when has_interface is 1 */
    uint8_t has_interface;
} qxds_vidpid_entry;

#ifdef __cplusplus
static_assert(sizeof(qxds_com_settings) == 12, "qxds_com_settings layout");
static_assert(sizeof(qxds_serial_port) == 12, "qxds_serial_port layout");
static_assert(sizeof(qxds_usb_device) == 512, "qxds_usb_device layout");
static_assert(sizeof(qxds_vidpid_entry) == 12, "qxds_vidpid_entry layout");
#else
_Static_assert(sizeof(qxds_com_settings) == 12, "qxds_com_settings layout");
_Static_assert(sizeof(qxds_serial_port) == 12, "qxds_serial_port layout");
_Static_assert(sizeof(qxds_usb_device) == 512, "qxds_usb_device layout");
_Static_assert(sizeof(qxds_vidpid_entry) == 12, "qxds_vidpid_entry layout");
#endif

/* Why an open failed, beside the status code it reported. Code 5 covers both "no
   permission" and "held by another program"; the reason tells them apart. */
#define QXDS_REASON_NONE            0u  /* the last open succeeded, or no open failed yet */
#define QXDS_REASON_NO_PERMISSION   1u  /* the user may not open the device node */
#define QXDS_REASON_HELD_ELSEWHERE  2u  /* another program holds the device */
#define QXDS_REASON_OTHER           3u  /* any other failure; the code and sys_error say which */

/* The last failed open of the calling thread (qxds_get_last_error). */
typedef struct qxds_error_info {
    uint32_t code;          /* the status the open wrote through err (QXDS_ERR_*) */
    uint32_t reason;        /* QXDS_REASON_* */
    int32_t sys_error;      /* the system's error number behind it, 0 when none */
    uint8_t group_can_open; /* 1 when the node's mode lets its group read and write it */
    uint8_t reserved[3];
    char16_t node[256];     /* the device node the open tried (/dev/ttyACM0), zero-terminated;
                               empty when the open never reached one */
    char16_t group[64];     /* the node's group as the system names it (its number when it
                               has no name); empty when the node could not be examined */
} qxds_error_info;

#ifdef __cplusplus
static_assert(sizeof(qxds_error_info) == 656, "qxds_error_info layout");
#else
_Static_assert(sizeof(qxds_error_info) == 656, "qxds_error_info layout");
#endif

/* One stream. Opaque. */
typedef struct qxds_handle qxds_handle;

/* Stream exports. */
QXDS_API qxds_handle* qxds_create(void);
QXDS_API void qxds_destory(qxds_handle* handle);
QXDS_API int qxds_open_com(qxds_handle* handle, const qxds_com_settings* settings, uint32_t* err);
/* open_flag: the main program passes 3. */
QXDS_API int qxds_open_usb(qxds_handle* handle, const qxds_usb_device* device, uint32_t open_flag,
                           uint32_t* err);
QXDS_API int qxds_change_serial_settings(qxds_handle* handle, const qxds_com_settings* settings);
QXDS_API int qxds_is_open(qxds_handle* handle);
QXDS_API int qxds_write(qxds_handle* handle, const void* bytes, uint32_t length);
/* Reads write err after the read: 0 the device is still open, 3 it is closed. */
QXDS_API uint32_t qxds_read(qxds_handle* handle, void* buffer, uint32_t size, uint32_t timeout_ms,
                            uint32_t* err);
QXDS_API uint32_t qxds_read_ex(qxds_handle* handle, void* buffer, uint32_t size,
                               uint32_t first_timeout_ms, uint32_t next_timeout_ms, uint32_t* err);
QXDS_API uint32_t qxds_read_until(qxds_handle* handle, void* buffer, uint32_t size,
                                  uint32_t first_timeout_ms, uint32_t next_timeout_ms,
                                  const void* pattern, uint32_t pattern_length, uint32_t* err);
QXDS_API uint32_t qxds_clean(qxds_handle* handle, uint32_t timeout_ms);
QXDS_API void qxds_close(qxds_handle* handle);

/* Why the calling thread's last qxds_open_com or qxds_open_usb failed. Kept per
   thread, like errno: read it on the thread that opened, after the failure; the
   next open on that thread replaces it (a successful one with QXDS_REASON_NONE),
   and destroying the handle keeps it. Writes *info and returns 1; 0 for a null info. */
QXDS_API int qxds_get_last_error(qxds_error_info* info);
/* The same as one English sentence for logs and callers without texts of their own:
   it names the device node and, for QXDS_REASON_NO_PERMISSION, the group that may
   open it and that the user must log in again after joining that group. Writes at
   most capacity units, the terminating zero included (nothing when capacity is 0);
   returns the length of the whole text without the terminator, 0 after a success. */
QXDS_API uint32_t qxds_get_last_error_text(char16_t* text, uint32_t capacity);

/* Enumeration and detection. */
QXDS_API uint32_t qxds_enum_serial_ports(qxds_serial_port* ports, uint32_t capacity);
QXDS_API uint32_t qxds_enum_usb_device(qxds_usb_device* devices, uint32_t capacity);
QXDS_API uint32_t qxds_enum_usb_device_ex(qxds_usb_device* devices, uint32_t capacity,
                                          uint32_t kinds_table1, uint32_t kinds_table2,
                                          uint32_t kinds_table5, const qxds_vidpid_entry* extra,
                                          uint32_t extra_rows, uint32_t kinds_others);
/* path receives up to 261 units and the terminator (262 in all). */
QXDS_API int qxds_get_usbser_path(uint32_t port, char16_t* path);
QXDS_API uint32_t qxds_detect_serial_settings(qxds_serial_port* ports, uint32_t count,
                                              uint32_t probe_timeout_ms);

/* Version and logging. */
QXDS_API uint64_t qxds_get_version(const char16_t* path);
QXDS_API uint64_t qxds_get_lib_version(void);
QXDS_API void QXSetLogLevel(uint32_t level);
QXDS_API void logout_line(int level, const char* source_file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
QXDS_API void logout_line_u(int level, const char* source_file, int line, const wchar_t* format,
                            ...);

#ifdef __cplusplus
}
#endif

/* The firmware package and update exports live in their own header beside this one. */
#ifdef __has_include
#if __has_include("QxDataStreamFirmware.h")
#include "QxDataStreamFirmware.h"
#endif
#endif

#endif /* QXDATASTREAM_H */
