// Build-time tool: turns files into a C++ source that holds their bytes and
// their file names, so that the module carries its resources inside itself.
// Usage: embed_resources [--function <name>] <output.cpp> <file>...
// The table's accessor is getEmbeddedResources unless --function names
// another, so that a second table (the toolkit's images) can sit beside it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string function = "getEmbeddedResources";
    if (argc >= 3 && std::string(argv[1]) == "--function")
    {
        function = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: embed_resources [--function <name>] <output.cpp> <file>...\n");
        return 2;
    }

    std::string out = "// Generated at build time; do not edit.\n#include <cstddef>\n"
                      "#include \"framework/EmbeddedResources.h\"\n\nnamespace {\n";
    std::vector<std::string> names;

    for (int i = 2; i < argc; ++i)
    {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "embed_resources: cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string path = argv[i];
        auto slash = path.find_last_of('/');
        names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));

        out += "const unsigned char data" + std::to_string(i - 2) + "[] = {";
        for (size_t b = 0; b < bytes.size(); ++b)
        {
            if (b % 24 == 0)
                out += "\n";
            out += std::to_string(bytes[b]) + ",";
        }
        // one spare zero keeps empty arrays legal; the size below excludes it
        out += "0};\n";
        out += "const std::size_t size" + std::to_string(i - 2) + " = " + std::to_string(bytes.size()) + ";\n";
    }

    out += "const EmbeddedResource table[] = {\n";
    for (size_t n = 0; n < names.size(); ++n)
    {
        std::string escaped;
        for (char c : names[n])
        {
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        out += "    { \"" + escaped + "\", data" + std::to_string(n) + ", size" + std::to_string(n) + " },\n";
    }
    out += "    { nullptr, nullptr, 0 }\n};\n}\n\n"
           "const EmbeddedResource* " + function + "() { return table; }\n";

    std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        f << out;
        if (!f)
            return 1;
    }
    return std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 1;
}
