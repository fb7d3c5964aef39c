/* What Dravik exports for a companion add-in: the engine, whose results the companion delivers to cells, and the
 * object browser.
 *
 * Texts handed in are UTF-16 code units with a length and no terminator. Texts handed back are compact JSON in
 * NUL-terminated UTF-8; the caller frees each with vj_engine_free or vj_browser_free. A failure is a reply whose
 * "error" is not empty. Unless its comment says otherwise, a function works only on Excel's main thread, between
 * xlAutoOpen and xlAutoClose, and refuses any other caller. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#if !defined(DRAVIK_ADDIN)
#define DRAVIK_API
#elif defined(_WIN32)
#define DRAVIK_API __declspec(dllexport)
#else
#define DRAVIK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1. Any thread. */
DRAVIK_API int vj_engine_api_version(void);

/* Attaches the companion when `enable` is 1 and detaches it otherwise; answers 1 when it is now attached.
 *
 * An attached companion serves the worksheet function VJ._ENGINE.SUBSCRIBE(topic), which every engine cell calls. It
 * subscribes the calling cell to the topic, and answers a number that is not negative while the subscription stands. */
DRAVIK_API int vj_engine_attach(int enable);

/* The auto-reset event that is signalled when a pulse has work to do, or null when there is none. On Windows it is a
 * HANDLE; on Linux the address of an int holding a non-blocking eventfd, which the waiter resets by reading it. It is
 * never closed. Any thread. */
DRAVIK_API void* vj_engine_event(void);

/* Takes the workers' results, dispatches what is ready, and says which topics' cells to recalculate. Call it between
 * recalculations. Replies {"changed": [topic], "pending", "pending_delivery", "settled", "submitted", "completed",
 * "error"}: "pending" counts the jobs without a current value, "pending_delivery" those whose value has not reached its
 * cell, and "settled" is true when the engine has no change left to work through. */
DRAVIK_API char* vj_engine_pulse(void);

/* At most 128 cells to recalculate, as [{"sheet", "row", "column"}] counted from 0: first those with a value to
 * deliver, then those that wait on an #N/A input. Empty on any thread but the main one. */
DRAVIK_API char* vj_engine_refresh_targets(void);

/* Adds the duration of one delivery pass to the metrics. */
DRAVIK_API void vj_engine_record_delivery(double milliseconds);

/* Removes the jobs of a topic that has lost its last cell. The key is shorter than 32,768 units. */
DRAVIK_API void vj_engine_unsubscribe(const uint16_t* key, size_t length);

/* Starts a job for a request of at most 1,048,576 units, of the form that vj_browser_query takes. Replies {"job",
 * "pending", "result", "error", "total_rows", "revision"}, with job 0 when refused. The job is kept, and kept up to
 * date, until it is cancelled. */
DRAVIK_API char* vj_engine_submit(const uint16_t* text, size_t length);

/* A reply like vj_engine_submit's, whose "result" is a text holding a view (see vj_browser_query) cut to the rows asked
 * for: from 1 to 256 of them, counted from 0. It changes nothing. */
DRAVIK_API char* vj_engine_take_page(uint64_t job, uint64_t first_row, uint64_t row_count);

/* The first 256 rows. */
DRAVIK_API char* vj_engine_take(uint64_t job);

DRAVIK_API void vj_engine_cancel(uint64_t job);

/* The engine's counters and timings. All zero on any thread but the main one. */
DRAVIK_API char* vj_engine_metrics(void);

/* Frees any reply; null is ignored. Any thread. */
DRAVIK_API void vj_engine_free(char* text);

/* 4. Any thread. */
DRAVIK_API int vj_browser_api_version(void);

/* A number, from 1, that rises whenever what the browser shows may have changed; 0 when refused. */
DRAVIK_API uint64_t vj_browser_revision(void);

/* What is held for the workbook of that name (1 to 32,767 units). Replies {"workbook", "objects", "error"} and, when
 * some cell has a message, "diagnostics": [{"sheet_id", "sheet", "row", "column", "message"}] counted from 1. */
DRAVIK_API char* vj_browser_snapshot(const uint16_t* name, size_t length);

/* A view of one object, for a JSON request of 1 to 65,536 units with the members "workbook", "view", "handle" and, as
 * the view needs them, "context", "curve", "pricer", "request", "target", "trade_date", "side", "pricing_anchor" and
 * "anchor_value". An object that the engine built is viewed through vj_engine_submit instead. */
DRAVIK_API char* vj_browser_query(const uint16_t* text, size_t length);

/* Drops every object of every workbook; they are built again when their cells calculate. Replies {"released_objects",
 * "error"}. */
DRAVIK_API char* vj_browser_reset(void);

/* The same as vj_engine_free. */
DRAVIK_API void vj_browser_free(char* text);

#ifdef __cplusplus
}
#endif
