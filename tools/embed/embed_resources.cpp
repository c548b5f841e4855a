// Build-time tool: turns files into a C++ source that holds their bytes and
// their file names, so that the module carries its resources inside itself.
// Usage: embed_resources [--function <name>] <output.cpp> <file>...
// The table's accessor is getEmbeddedResources unless --function names
// another, so that a second table (the toolkit's images) can sit beside it.
//        embed_resources --parameter-ids <output.h> <parameters.xml>
// writes the named ids and names of the parameter document instead, so that
// code names each parameter by the document's own row.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::string readFile(const char* path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        f << text;
        if (!f)
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// An attribute's text with XML's five named entities read back, as the
// document reader gives the name.
std::string unescapedXml(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {
        { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' }
    };
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        for (const auto& [entity, c] : entities)
            if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0)
            {
                out += c;
                i += std::char_traits<char>::length(entity);
                replaced = true;
                break;
            }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The value of attribute `name` in one element's text; false when absent.
bool attribute(const std::string& element, const std::string& name, std::string& value)
{
    const std::string key = " " + name + "=\"";
    const auto start = element.find(key);
    if (start == std::string::npos)
        return false;
    const auto from = start + key.size();
    const auto end = element.find('"', from);
    if (end == std::string::npos)
        return false;
    value = unescapedXml(element.substr(from, end - from));
    return true;
}

// "Intro/Fill In Variation Mode" -> "introFillInVariationMode": the words
// joined, each after the first capitalised, the spelling kept.
std::string identifierOf(const std::string& name)
{
    std::string id;
    bool wordStart = false;
    for (char c : name)
    {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u))
        {
            wordStart = !id.empty();
            continue;
        }
        if (id.empty())
            id += static_cast<char>(std::tolower(u));
        else
            id += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    if (!id.empty() && std::isdigit(static_cast<unsigned char>(id[0])))
        id.insert(0, "p");
    return id;
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The document's rows must give each index 0 to n-1 once, each name a
// distinct identifier: the ids index the names' table.
int writeParameterIds(const char* outPath, const char* documentPath)
{
    bool ok = false;
    const std::string document = readFile(documentPath, ok);
    if (!ok)
    {
        std::fprintf(stderr, "embed_resources: cannot read %s\n", documentPath);
        return 1;
    }
    std::vector<std::string> names;
    std::vector<std::string> ids;
    std::set<std::string> seenIds;
    for (auto pos = document.find("<param "); pos != std::string::npos; pos = document.find("<param ", pos + 1))
    {
        const auto end = document.find('>', pos);
        const std::string element = document.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        std::string name, index;
        if (!attribute(element, "name", name) || !attribute(element, "index", index))
        {
            std::fprintf(stderr, "embed_resources: a parameter without name or index in %s\n", documentPath);
            return 1;
        }
        const std::string id = identifierOf(name);
        if (index != std::to_string(names.size()) || id.empty() || !seenIds.insert(id).second)
        {
            std::fprintf(stderr,
                         "embed_resources: parameter \"%s\" (index %s) breaks the run of indexes or "
                         "repeats a name in %s\n",
                         name.c_str(), index.c_str(), documentPath);
            return 1;
        }
        names.push_back(name);
        ids.push_back(id);
    }

    std::string out = "// Generated at build time from the parameter document; do not edit.\n"
                      "#pragma once\n\n"
                      "// Each parameter of the document by its row: the id is its index.\n"
                      "namespace paramids\n{\nenum ParameterId : int\n{\n";
    for (size_t n = 0; n < ids.size(); ++n)
        out += "    " + ids[n] + " = " + std::to_string(n) + ",\n";
    out += "};\n\nconstexpr int numParameters = " + std::to_string(names.size())
           + ";\n\n"
             "// The document's names, by id.\n"
             "constexpr const char* const names[numParameters] = {\n";
    for (const auto& name : names)
        out += "    \"" + escaped(name) + "\",\n";
    out += "};\n} // namespace paramids\n";
    return writeFile(outPath, out) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--parameter-ids")
        return writeParameterIds(argv[2], argv[3]);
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
        out += "    { \"" + escaped(names[n]) + "\", data" + std::to_string(n) + ", size" + std::to_string(n) + " },\n";
    out += "    { nullptr, nullptr, 0 }\n};\n}\n\n"
           "const EmbeddedResource* "
           + function + "() { return table; }\n";

    return writeFile(argv[1], out) ? 0 : 1;
}
