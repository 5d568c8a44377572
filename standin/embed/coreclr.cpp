// Stand-in runtime file: the embedding library refuses to start without it.
extern "C" __attribute__((visibility("default"))) int vextra_standin_runtime_ready() { return 1; }
