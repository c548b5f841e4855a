// The module's one exported symbol. Until the host-facing processor stands it
// answers no plug-in, which a host takes as a module it cannot load.
extern "C" __attribute__((visibility("default"))) void* VSTPluginMain(void* hostCallback)
{
    (void) hostCallback;
    return nullptr;
}
