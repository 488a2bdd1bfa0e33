/* The interface between the client and its front-end extension libraries.
 *
 * A runtime's call of function F in module M is served by the library
 * "lib" M ".so" of the client's extension folder (M: letters, digits and
 * underscores). On its first use the client loads the library and calls its
 * initialize(); from then on each call of F runs the library's exported
 * function "zelfc_" F (F in lower case). The function reads its parameters
 * and adds its return values through the api, and returns the call's
 * status (0 success, -3 wrong parameter count or failure). When the client
 * ends, or unloads the library, it calls finalize().
 *
 * Everything runs in the client's GUI thread. Texts are UTF-8. */
#ifndef ZEL_ZELFCAPI_H
#define ZEL_ZELFCAPI_H

#ifdef __cplusplus
extern "C" {
#endif

#define ZELFC_API_VERSION 1

/* One call being served; valid only while the library's function runs. */
typedef struct zelfc_call zelfc_call;

typedef struct zelfc_api {
    int version; /* ZELFC_API_VERSION */

    /* Parameters, numbered from 0. param_value answers NULL for an index
       out of range; the text stays valid until the function returns. */
    int (*param_count)(zelfc_call* call);
    const char* (*param_value)(zelfc_call* call, int index);
    int (*param_is_null)(zelfc_call* call, int index);

    /* Return values: each is sent with the number given; the runtime
       receives them in the reverse order of these calls. */
    void (*return_integer)(zelfc_call* call, int number, int is_null, int value);
    void (*return_string)(zelfc_call* call, int number, int is_null, const char* value);

    /* The key-value table that extension libraries share with the QA
       commands. qa_get_data copies the value of key, cut to size - 1 bytes
       and terminated, into buffer (when size > 0) and answers the value's
       full length in bytes, or -1 when the key is absent. */
    void (*qa_set_data)(const char* key, const char* value);
    int (*qa_get_data)(const char* key, char* buffer, int size);
    void (*qa_clear_data)(void);
} zelfc_api;

/* Exported by every extension library. initialize answers 0 when the
   library is ready; any other value leaves it unloaded. The api pointer
   stays valid until finalize has returned. */
typedef int (*zelfc_initialize)(const zelfc_api* api);
typedef void (*zelfc_finalize)(void);
/* The type of each exported function "zelfc_<name>". */
typedef int (*zelfc_function)(zelfc_call* call);

#ifdef __cplusplus
}
#endif

#endif
