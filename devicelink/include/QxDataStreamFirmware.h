/*
 * QxDataStream firmware exports: reading firmware packages (pak, pk2, bin, zfp, efp)
 * into qxds_kernel_info and downloading their images to a device opened on a
 * qxds_handle through the device's loader. Included by QxDataStream.h.
 *
 * Package paths are UTF-16 (char16_t), zero-terminated. Results are 1/0 with the
 * reason through err (QXDS_ERR_* of QxDataStream.h).
 *
 * Polling a download. An update export blocks its thread for the whole download;
 * another thread may read the status or progress record meanwhile. The download
 * writes every field with a single aligned atomic store (release order), so a
 * reader that loads each field atomically (__atomic_load_n(&f, __ATOMIC_ACQUIRE),
 * or std::atomic_ref in C++) never sees a torn value. Fields are independent: read
 * image_index before the progress fields to tell which image they belong to.
 */
#ifndef QXDATASTREAM_FIRMWARE_H
#define QXDATASTREAM_FIRMWARE_H

/* The handle, QXDS_API and the error codes; a caller may include either header first. */
#include "QxDataStream.h"

#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Package kinds in qxds_kernel_info.package_kind. */
#define QXDS_PACKAGE_PAK         1u  /* pak and pk2 */
#define QXDS_PACKAGE_BIN         2u
#define QXDS_PACKAGE_ZFP         3u
#define QXDS_PACKAGE_EFP_NEW     4u
#define QXDS_PACKAGE_EFP_EXPAND  5u

/* Package types of the data exports. */
#define QXDS_FILE_PAK 1
#define QXDS_FILE_BIN 2
#define QXDS_FILE_PK2 3
#define QXDS_FILE_ZFP 4

/* Image types; a part mask selects type t by bit t (30: all four). Bits 30 and 31
   choose groups of zfp and efp New packages: 1 only the expansion group, 2 only
   the firmware group, 0 or 3 both. */
#define QXDS_IMAGE_BOOT   1u
#define QXDS_IMAGE_KERNEL 2u
#define QXDS_IMAGE_FLASH  3u
#define QXDS_IMAGE_APP    4u
#define QXDS_IMAGE_EXPANSION_BLOCK 16u /* in qxds_update_status.image_types */
#define QXDS_PART_ALL     30u

typedef struct qxds_kernel_section {
    uint32_t type;   /* QXDS_IMAGE_* */
    uint32_t offset; /* in the package */
    uint32_t length;
    uint32_t extra;  /* number passed on with the image */
} qxds_kernel_section;

/* One accepted record of an efp Expand package. */
typedef struct qxds_expand_entry {
    uint32_t type;     /* from the tag of the image name, 0 when unknown */
    uint32_t offset;
    uint32_t length;
    uint32_t number;   /* after ':' in the image name, 0 without one */
    char target[32];   /* "", "s" (handheld unit) or "b" (base unit) */
    char text[24];
    char module[16];   /* module the image is meant for */
    uint32_t record_class;
    uint32_t word;
    char min_first_version[32];
    char min_module_version[32];
} qxds_expand_entry;

/* What a package holds; texts are zero-terminated. */
typedef struct qxds_kernel_info {
    uint32_t kernel_offset; /* the (last) kernel image */
    uint32_t kernel_length;
    uint32_t package_kind;  /* QXDS_PACKAGE_* */
    char name[32];          /* the package's name text */
    union {
        struct {
            char text2[32];
            char text3[32];
            uint32_t file_size;
            uint32_t section_count; /* 0 to 3 */
            qxds_kernel_section sections[3];
        } pak;
        struct {
            char text2[24];
            char text3[16];
            char text4[24];
            char text5[100];
            uint32_t image_size;
            uint32_t section_count; /* 0 to 4 */
            qxds_kernel_section sections[4];
        } bin;
        struct {
            char text2[32];
            char text3[16];
            uint32_t reserved;
            uint32_t single_run;
            uint32_t count_a;       /* firmware images */
            uint32_t count_b;       /* expansion images */
            qxds_kernel_section sections[16];
        } zfp;
        struct {
            char text2[32];
            char text3[16];
            uint32_t reserved;
            uint32_t single_run;
            uint32_t count_a;
            uint32_t count_b;
            char product_name[20];
            char cpn[32];
            uint32_t group_b_kind;
            qxds_kernel_section sections[16];
        } efp_new;
        struct {
            char text2[32];
            char text3[16];
            uint32_t reserved;
            uint32_t single_run;
            char product_name[20];
            char text4[32];
            uint32_t header_word;
            char min_version[32];
            char max_version[32];
            uint32_t entry_count;   /* 1 to 16 */
            qxds_expand_entry entries[16];
        } efp_expand;
    };
} qxds_kernel_info;

typedef struct qxds_update_progress {
    uint32_t prepare_percent;
    uint32_t parameters_percent;
    uint32_t send_percent;
    uint32_t complete_percent;
    uint32_t step; /* 0 prepare, 1 parameters, 2 sending, 3 waiting for completion */
} qxds_update_progress;

typedef struct qxds_update_status {
    qxds_update_progress progress;
    uint32_t reserved1;
    uint32_t image_index;
    uint8_t reserved2[8];
    uint8_t image_types[16];    /* per image its type, 16 for an expansion block */
    uint8_t waiting_for_reset;  /* 1 while the loader waits for the reset button */
    uint8_t rate_switched;
    uint8_t reserved3[30];
} qxds_update_status;

#define QXDS_OPTION_KEEP_RATE      2u /* never raise the serial rate */
#define QXDS_OPTION_NO_FORCE_CLOSE 4u /* never force-close the maker's USB virtual serial port */

typedef struct qxds_update_options {
    uint32_t size;            /* 32 */
    uint32_t flags;           /* QXDS_OPTION_* */
    uint16_t probe_window_ms; /* 0: 20000; below 4000 counts as 4000; at most 60000 */
    uint8_t probe_read_ms;    /* 0: 10; below 10 counts as 10 */
    uint8_t reserved;
    uint32_t reserved2[5];
} qxds_update_options;

#ifdef __cplusplus
static_assert(sizeof(qxds_kernel_info) == 2784, "qxds_kernel_info layout");
static_assert(sizeof(qxds_expand_entry) == 160, "qxds_expand_entry layout");
static_assert(sizeof(qxds_update_status) == 84, "qxds_update_status layout");
static_assert(sizeof(qxds_update_options) == 32, "qxds_update_options layout");
#else
_Static_assert(sizeof(qxds_kernel_info) == 2784, "qxds_kernel_info layout");
_Static_assert(sizeof(qxds_expand_entry) == 160, "qxds_expand_entry layout");
_Static_assert(sizeof(qxds_update_status) == 84, "qxds_update_status layout");
_Static_assert(sizeof(qxds_update_options) == 32, "qxds_update_options layout");
#endif

QXDS_API int qxds_get_kernel_info(const char16_t* path, qxds_kernel_info* info, uint32_t* err);
/* file_type: QXDS_FILE_*; an efp cannot be read from memory. */
QXDS_API int qxds_get_kernel_data_info(const void* bytes, uint32_t length, int32_t file_type,
                                       qxds_kernel_info* info, uint32_t* err);
/* part_mask 0 is taken as 30. Give a status record or nothing (the progress
   record alone belongs to the single-image exports). */
QXDS_API int qxds_update_firmware_file(qxds_handle* handle, const char16_t* path, uint32_t part_mask,
                                       qxds_update_status* status, const qxds_update_options* options,
                                       uint32_t* err);
/* check_mode 1 checks that the device is the one the package is made for. */
QXDS_API int qxds_update_firmware_file_1(qxds_handle* handle, const char16_t* path, int32_t check_mode,
                                         uint32_t part_mask, qxds_update_status* status,
                                         const qxds_update_options* options, uint32_t* err);
QXDS_API int qxds_update_firmware_data(qxds_handle* handle, const void* bytes, uint32_t length,
                                       int32_t file_type, uint32_t part_mask, qxds_update_status* status,
                                       const qxds_update_options* options, uint32_t* err);
QXDS_API int qxds_update_kernel(qxds_handle* handle, const void* image, uint32_t length,
                                qxds_update_progress* progress, uint32_t* err);
QXDS_API int qxds_update_kernel_file(qxds_handle* handle, const char16_t* path,
                                     qxds_update_progress* progress, uint32_t* err);

#ifdef __cplusplus
}
#endif

#endif /* QXDATASTREAM_FIRMWARE_H */
