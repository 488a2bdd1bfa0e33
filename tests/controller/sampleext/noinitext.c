/* An extension library without initialize: the client refuses it. */
void finalize(void) {}
int zelfc_echo(void* call) { (void)call; return 0; }
