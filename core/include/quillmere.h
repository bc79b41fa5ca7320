/* The C interface of the Quillmere engine.
 *
 * The shell talks to the engine with encoded protobuf messages (qlm_core_call, qlm_core_subscribe);
 * the renderer borrows frames and resources through the second half of this file. Every entry
 * point may be called from any thread unless it says otherwise, and accepts a null core. A failing
 * entry point leaves a sentence for qlm_last_error. Strings are NUL-terminated UTF-8.
 *
 * The layout of the records is part of the interface: change it only with QLM_ABI_VERSION. */
#pragma once

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QLM_EXPORT __attribute__((visibility("default")))

enum { QLM_ABI_VERSION = 19 };

/* How a call itself went. A command that the engine refuses is not a failed call: the refusal
 * travels inside the Response, whose status enumeration has the same names but other numbers. */
typedef enum QlmStatus {
  QLM_OK = 0,
  QLM_ERR_INVALID_ARG = 1,
  QLM_ERR_NOT_FOUND = 2,
  QLM_ERR_IO = 3,
  QLM_ERR_CORRUPT = 4,
  QLM_ERR_VERSION = 5, /* stored data was written by a newer version */
  QLM_ERR_BUSY = 6,    /* in use, or called where it may not be */
  QLM_ERR_INTERNAL = 7,
  QLM_ERR_UNIMPLEMENTED = 8,
  QLM_ERR_PENDING = 9,    /* the caller stopped waiting for a live command, which may still run */
  QLM_ERR_SUPERSEDED = 10 /* the library has a new identity; this core serves nothing more */
} QlmStatus;

/* ---- Core, requests and events ---------------------------------------------------------- */

typedef struct QlmCore QlmCore;

/* Bytes owned by the engine. Null data with length 0 is the empty buffer. */
typedef struct QlmBuf {
  const uint8_t* data;
  uint64_t len;
} QlmBuf;

/* Receives one encoded Event on the event thread; the bytes last only until it returns. It may not
 * call, subscribe, unsubscribe, register or destroy: those answer QLM_ERR_BUSY on that thread. */
typedef void (*QlmEventCallback)(void* user, QlmBuf event);

/* QLM_ABI_VERSION as the library was built; compare it before creating a core. */
QLM_EXPORT uint32_t qlm_abi_version(void);

/* Locks and opens the library folder, making it if needed. Null on failure. */
QLM_EXPORT QlmCore* qlm_core_create(const char* library_root, uint32_t abi_version);

/* As qlm_core_create, keeping what belongs to this installation under install_base. The AI apps
 * whose settings the assistant changes are looked for in install_base/assistant-home, which stands in
 * for the user's home. */
QLM_EXPORT QlmCore* qlm_core_create_in(const char* library_root, const char* install_base,
                                       uint32_t abi_version);

/* Writes unsaved documents and frees the core with every buffer still handed out. Documents that
 * could not be written are named in the last error. */
QLM_EXPORT void qlm_core_destroy(QlmCore* core);

/* Runs one encoded Request on the calling thread. On QLM_OK, out holds the encoded Response until
 * qlm_buf_release; otherwise it is not written. */
QLM_EXPORT QlmStatus qlm_core_call(QlmCore* core, const uint8_t* request, uint64_t len, QlmBuf* out);

/* Frees a response. A buffer that is empty, unknown or already released is ignored. */
QLM_EXPORT void qlm_buf_release(QlmCore* core, QlmBuf buffer);

/* Adds a subscriber and writes its id, never 0, to out_id. */
QLM_EXPORT QlmStatus qlm_core_subscribe(QlmCore* core, QlmEventCallback callback, void* user,
                                        uint64_t* out_id);

/* Waits for a running callback; afterwards it is never called again. Unknown ids are ignored. */
QLM_EXPORT QlmStatus qlm_core_unsubscribe(QlmCore* core, uint64_t id);

/* The calling thread's last failure, or "". Valid until that thread's next call. Never null. */
QLM_EXPORT const char* qlm_last_error(void);

typedef enum QlmLogLevel {
  QLM_LOG_TRACE = 0,
  QLM_LOG_DEBUG = 1,
  QLM_LOG_INFO = 2,
  QLM_LOG_WARN = 3,
  QLM_LOG_ERROR = 4
} QlmLogLevel;

/* Appends a line to the library's log file. For rare events only. target may be null. */
QLM_EXPORT void qlm_log(QlmCore* core, uint32_t level, const char* target, const char* message);

/* The monotonic clock of every event, frame and deadline, in nanoseconds. */
QLM_EXPORT uint64_t qlm_now_ns(void);

/* ---- Bluetooth links of the phone remote ------------------------------------------------- */

/* The engine's sends to the shell's Bluetooth door, from any of its threads, never with a lock of
 * the shell held. The bytes last only for the call. link 0 with bytes: the info record to publish;
 * link 0 without: the phone remote is off, stop offering the service; a link with bytes: one chunk
 * for that phone; a link without: the link is over, let that phone go. */
typedef void (*QlmBleSendCallback)(void* user, uint64_t link, QlmBuf bytes);

/* Installs the send callback, or removes it when null. With the remote off the callback hears the
 * off form at once, with it on the info form. Not on the event thread. */
QLM_EXPORT QlmStatus qlm_ble_register(QlmCore* core, QlmBleSendCallback send, void* user);

/* Opens a link for a phone that subscribed; largest_write is its write size in bytes, kept within
 * 20..512. Ids start at 1 and are never reused. QLM_ERR_NOT_FOUND while the remote is off,
 * QLM_ERR_INVALID_ARG with no callback registered. Not on the event thread. */
QLM_EXPORT QlmStatus qlm_ble_open(QlmCore* core, uint32_t largest_write, uint64_t* out_link);

/* Hands the engine one write of the phone's. QLM_ERR_NOT_FOUND when the link is absent or over. */
QLM_EXPORT QlmStatus qlm_ble_receive(QlmCore* core, uint64_t link, const uint8_t* chunk, uint64_t len);

/* Ends a link; an unknown link is not an error. */
QLM_EXPORT QlmStatus qlm_ble_close(QlmCore* core, uint64_t link);

/* The phone's write size changed; kept within 20..512. */
QLM_EXPORT QlmStatus qlm_ble_resize(QlmCore* core, uint64_t link, uint64_t largest_write);

/* ---- Frames ----------------------------------------------------------------------------- */

enum {
  QLM_MAX_OUTPUT_SLOTS = 64,
  QLM_MAX_FRAME_QUADS = 4096,
  QLM_MAX_FRAME_RESOURCES = 8192,
  QLM_MAX_FRAME_VIDEOS = 12
};

typedef enum QlmResourceKind {
  QLM_RES_TEXTURE_RGBA8 = 1,  /* sRGB, straight alpha */
  QLM_RES_TEXTURE_BGRA8 = 2,  /* the same in the other byte order */
  QLM_RES_GLYPH_ATLAS_R8 = 3, /* coverage: an atlas page or a mask */
  QLM_RES_VIDEO = 4,          /* opened by path */
  QLM_RES_AUDIO = 5           /* opened by path */
} QlmResourceKind;

typedef enum QlmShaderId {
  QLM_SHADER_TEXTURED_QUAD = 0,
  QLM_SHADER_SOLID = 1,
  QLM_SHADER_GLYPH = 2,
  QLM_SHADER_NV12_TO_RGBA = 3,
  QLM_SHADER_DISSOLVE = 4,
  QLM_SHADER_WIPE = 5,
  QLM_SHADER_PUSH = 6,
  QLM_SHADER_LUMA_KEY = 7,
  QLM_SHADER_ALPHA_EXTRACT = 8,
  QLM_SHADER_ZOOM = 9,
  QLM_SHADER_SOFT_FOCUS = 10,
  QLM_SHADER_AUDIO_BARS = 11
} QlmShaderId;

/* Any other value is drawn as QLM_BLEND_NORMAL. */
typedef enum QlmBlend {
  QLM_BLEND_NORMAL = 0,
  QLM_BLEND_ADD = 1,
  QLM_BLEND_MULTIPLY = 2,
  QLM_BLEND_SCREEN = 3
} QlmBlend;

/* One thing to draw: the unit square, placed by transform and shaded by shader. A quad whose
 * resource or mask is not resident yet is left out. */
typedef struct QlmQuad {
  uint64_t resource; /* texture to sample; 0 for none */
  /* a, b, c, d, tx, ty: (u, v) lands on (a u + b v + tx, c u + d v + ty), where the output spans
   * 0..1 from its top left corner. */
  float transform[6];
  float uv[4];    /* texture rectangle: origin and size, normalised */
  float color[4]; /* linear light, premultiplied */
  float opacity;
  uint32_t blend;  /* QlmBlend */
  uint32_t shader; /* QlmShaderId */
  uint64_t mask;   /* coverage that multiplies the quad; 0 for none */
  float params[8]; /* as the shader reads them; zero when unused */
} QlmQuad;

/* Where a video or sound should be. At a later time its playhead is
 * target_position_ns + (now - as_of_ns) * rate; the engine itself never decodes. */
typedef struct QlmVideoCue {
  uint64_t resource;
  uint64_t target_position_ns; /* from the start of the file */
  uint64_t as_of_ns;
  uint64_t in_point_ns;
  uint64_t out_point_ns; /* 0 for the end of the media */
  float rate;
  uint8_t playing;
  uint8_t looping;
  float volume; /* linear gain; 0 on a frame without audio */
} QlmVideoCue;

/* A resource that a frame's quads or cues need. */
typedef struct QlmResourceReq {
  uint64_t resource;
  uint32_t kind;  /* QlmResourceKind */
  uint32_t width; /* 0 when unknown */
  uint32_t height;
} QlmResourceReq;

/* What one output shows at one refresh. The engine owns it and its arrays, which may be null when
 * their count is 0. */
typedef struct QlmFrame {
  uint64_t output;
  uint64_t seq; /* per output, from 1 */
  uint64_t target_present_ns;
  uint32_t quad_count;
  const QlmQuad* quads; /* back to front */
  uint32_t resource_count;
  const QlmResourceReq* resources;
  uint32_t video_count;
  const QlmVideoCue* videos;
  float clear_color[4]; /* linear light, premultiplied */
  uint8_t audio;        /* 1 when this output plays the cues' sound */
  /* The background hold. Until hold_resource has a decoded picture, the quads
   * [hold_first, hold_first + hold_count), which are the old background, are drawn and those that
   * sample hold_resource are left out; from then on the run is left out. All 0 without a hold. */
  uint32_t hold_first;
  uint32_t hold_count;
  uint64_t hold_resource;
} QlmFrame;

/* A borrowed resource: tightly packed pixel rows, top row first, or a file to open. */
typedef struct QlmResourceData {
  uint64_t resource;
  uint32_t kind;        /* QlmResourceKind */
  const char* path;     /* "" when given as bytes */
  const uint8_t* bytes; /* null when given as a file */
  size_t len;
  uint32_t width;
  uint32_t height;
} QlmResourceData;

/* A surface that frames are drawn on. */
typedef struct QlmOutputInfo {
  uint64_t output; /* chosen by the renderer */
  uint8_t slot;    /* below QLM_MAX_OUTPUT_SLOTS */
  uint32_t width;  /* pixels, non-zero */
  uint32_t height;
  uint32_t refresh_mhz; /* 0 when unknown */
  float scale;          /* above 0 */
  uint8_t reserved;     /* must be 0 */
} QlmOutputInfo;

/* The identity of the screen that a surface stands on. */
typedef struct QlmScreenRecord {
  uint8_t edid_hash[32];
  uint8_t has_edid_hash;
  const char* name; /* borrowed for the call; may be null */
  int32_t x;        /* top left corner in the desktop arrangement */
  int32_t y;
} QlmScreenRecord;

/* Draws frame into rgba: width * height * 4 bytes, rows without gaps, zeroed on entry. The engine
 * calls it from any of its threads. */
typedef QlmStatus (*QlmPreviewCallback)(void* user, const QlmFrame* frame, uint32_t width, uint32_t height,
                                        uint8_t* rgba);

/* QLM_ERR_BUSY when the output id is already registered. */
QLM_EXPORT QlmStatus qlm_output_register(QlmCore* core, const QlmOutputInfo* info,
                                         const QlmScreenRecord* screen);

/* QLM_ERR_BUSY while one of the output's frames is lent. */
QLM_EXPORT QlmStatus qlm_output_unregister(QlmCore* core, uint64_t output);

/* Lends the output's scene as it stands at target_present_ns. At most two frames of an output are
 * out at once. */
QLM_EXPORT QlmStatus qlm_frame_acquire(QlmCore* core, uint64_t output, uint64_t target_present_ns,
                                       const QlmFrame** out);

QLM_EXPORT void qlm_frame_release(QlmCore* core, const QlmFrame* frame);

/* Reports what became of frame seq; dropped counts the refresh periods that it missed. Times that
 * were not measured are 0. */
QLM_EXPORT void qlm_frame_presented(QlmCore* core, uint64_t output, uint64_t seq, uint64_t presented_ns,
                                    uint32_t dropped, uint32_t gpu_us, uint32_t decode_us);

/* Lends a resource until qlm_resource_release. After QLM_ERR_NOT_FOUND the last error says whether
 * the resource is unknown or only not resolved yet. */
QLM_EXPORT QlmStatus qlm_resource_get(QlmCore* core, uint64_t resource, QlmResourceData* out);

QLM_EXPORT void qlm_resource_release(QlmCore* core, uint64_t resource);

/* Installs the function that draws previews, replacing any earlier one. */
QLM_EXPORT QlmStatus qlm_preview_register(QlmCore* core, QlmPreviewCallback backend, void* user);

/* Writes the index of the candidate that the saved identity names, or answers QLM_ERR_NOT_FOUND. */
QLM_EXPORT QlmStatus qlm_screen_resolve(const QlmScreenRecord* saved, const QlmScreenRecord* candidates,
                                        uint32_t count, int32_t* out_index);

static_assert(sizeof(QlmStatus) == 4 && sizeof(QlmBuf) == 16, "ABI layout");
static_assert(sizeof(QlmQuad) == 120 && offsetof(QlmQuad, mask) == 80, "ABI layout");
static_assert(sizeof(QlmVideoCue) == 56 && offsetof(QlmVideoCue, volume) == 48, "ABI layout");
static_assert(sizeof(QlmResourceReq) == 24, "ABI layout");
static_assert(sizeof(QlmFrame) == 112 && offsetof(QlmFrame, hold_first) == 92, "ABI layout");
static_assert(sizeof(QlmResourceData) == 48 && offsetof(QlmResourceData, path) == 16, "ABI layout");
static_assert(sizeof(QlmOutputInfo) == 32 && offsetof(QlmOutputInfo, reserved) == 28, "ABI layout");
static_assert(sizeof(QlmScreenRecord) == 56 && offsetof(QlmScreenRecord, name) == 40, "ABI layout");

#ifdef __cplusplus
}
#endif
