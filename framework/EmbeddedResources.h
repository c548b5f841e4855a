#pragma once

#include <cstddef>

// One file compiled into the module: its bare file name and its bytes.
struct EmbeddedResource
{
    const char* fileName;
    const unsigned char* data;
    std::size_t size;
};

// The module's resources, ended by an entry whose file name is null.
const EmbeddedResource* getEmbeddedResources();
