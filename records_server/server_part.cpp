#include "server_part.h"

#include <QDir>
#include <QFileInfo>
#ifndef __EMSCRIPTEN__
#include <QLibrary>
#endif
#include <vector>

#include "records_messages.h"

namespace quillsum {
namespace {

struct TOpened {
    const TServerPart* Part = nullptr;
    TRecordsProblem Problem;
};

TRecordsProblem Unusable(const QString& why) {
    return {TProblemKind::pkFailed, messages::ServerPartUnusable(why), why};
}

#ifdef _WIN32
TOpened Open() {
    return {nullptr, Unusable(messages::WindowsFileOnly())};
}
#elif defined(__EMSCRIPTEN__)
TOpened Open() {
    return {nullptr, Unusable(messages::WebPageCannotReachServer())};
}
#else
// Beside the program as installed (<prefix>/lib/quillsum), or, for a program of the build tree,
// where the build put it.
QStringList Candidates() {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString folder = QFileInfo(program).absolutePath();
    QStringList candidates{
        QDir::cleanPath(folder + QStringLiteral("/../lib/quillsum/quillsum-server.so"))};
    const QString buildTree = QStringLiteral(QUILLSUM_BUILD_TREE) + u'/';
    if (program.startsWith(buildTree)) {
        candidates << QStringLiteral(QUILLSUM_SERVER_PART_BUILT);
    }
    return candidates;
}

TOpened Open() {
    using TEntry = const TServerPart* (*)();
    QString failed;
    for (const QString& path : Candidates()) {
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        // Never unloaded nor destroyed: what it made lives on to the program's end. The list
        // keeps it reachable, so that a leak check does not take it for lost.
        static auto* const loaded = new std::vector<QLibrary*>;
        auto* library = loaded->emplace_back(new QLibrary(path));
        const auto entry = reinterpret_cast<TEntry>(library->resolve("QuillsumServerPart"));
        if (entry == nullptr) {
            failed = library->errorString();
            loaded->pop_back();
            delete library;
            continue;
        }
        const TServerPart* part = entry();
        if (part == nullptr || part->Version != kServerPartVersion) {
            failed = messages::ServerPartOfOtherVersion(path);
            continue;
        }
        return {part, {}};
    }
    return {nullptr, Unusable(failed.isEmpty() ? messages::ServerPartNotInstalled() : failed)};
}
#endif

}  // namespace

const TServerPart* ServerPart(TRecordsProblem* why) {
    static const TOpened opened = Open();
    if (why != nullptr) {
        *why = opened.Problem;
    }
    return opened.Part;
}

}  // namespace quillsum
