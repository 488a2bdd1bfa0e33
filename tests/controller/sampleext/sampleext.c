/* A sample front-end extension library. */
#include "controller/frontcalls/zelfcapi.h"

#include <stdlib.h>

static const zelfc_api* api;
static int initializations;

int initialize(const zelfc_api* a)
{
    if (a->version != ZELFC_API_VERSION)
        return 1;
    api = a;
    ++initializations;
    return 0;
}

/* Leaves a trace that the tests can read after the library is gone. */
void finalize(void)
{
    api->qa_set_data("sampleext.finalized", "yes");
    api = 0;
}

/* Returns its parameters as strings numbered from 1, nulls kept. */
int zelfc_echo(zelfc_call* call)
{
    int i;
    for (i = 0; i < api->param_count(call); ++i)
        api->return_string(call, i + 1, api->param_is_null(call, i), api->param_value(call, i));
    return 0;
}

/* add(a, b): the sum as an integer; -3 for another number of parameters. */
int zelfc_add(zelfc_call* call)
{
    if (api->param_count(call) != 2)
        return -3;
    api->return_integer(call, 1, 0, atoi(api->param_value(call, 0)) + atoi(api->param_value(call, 1)));
    return 0;
}

/* How often initialize ran in this process. */
int zelfc_initcount(zelfc_call* call)
{
    api->return_integer(call, 1, 0, initializations);
    return 0;
}

/* qaput(key, value) stores into the QA data table; qaget(key) returns the
   value read back through a buffer of 4 bytes and its full length. */
int zelfc_qaput(zelfc_call* call)
{
    if (api->param_count(call) != 2)
        return -3;
    api->qa_set_data(api->param_value(call, 0), api->param_value(call, 1));
    return 0;
}

int zelfc_qaget(zelfc_call* call)
{
    char buffer[4];
    int length;
    if (api->param_count(call) != 1)
        return -3;
    length = api->qa_get_data(api->param_value(call, 0), buffer, sizeof buffer);
    api->return_integer(call, 1, 0, length);
    api->return_string(call, 2, length < 0, length < 0 ? 0 : buffer);
    return 0;
}

/* Fails with -3 and no values. */
int zelfc_fail(zelfc_call* call)
{
    (void)call;
    return -3;
}
