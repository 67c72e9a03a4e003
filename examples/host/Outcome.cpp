#include <host/Outcome.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::Host {
namespace {

/// The complaints in a row about one file. The first is told as the cause, since those after it follow from it as a
/// rule; but the last may say what became of the file, such as a restore from a backup, and is told too.
struct Complaints
{
    std::string first;
    std::string last; ///< Empty while there is only one.
    /// The last one that tells of a restore, and the first after that: once the project is mended, that is the cause.
    std::string restore;
    std::string afterRestore;
};

/// Whether a line says that a backup took a project's place, or was read in its stead: the damage is mended, and what
/// fails after it is another matter.
bool tellsOfRestore(std::string_view complaint)
{
    return complaint.find(": restored from ") != std::string_view::npos ||
           complaint.find(": cannot be replaced; read instead from ") != std::string_view::npos;
}

void add(Complaints& about, std::string_view line)
{
    if (tellsOfRestore(line)) {
        about.restore = line;
        about.afterRestore.clear();
    } else if (!about.restore.empty() && about.afterRestore.empty()) {
        about.afterRestore = line;
    }
}

/// Written under the log's lock, and read once the work has ended.
std::vector<Complaints> complaints;

/// Written and read by the command's thread.
std::vector<std::string> written;

/// Notes a file for the last line after a Ctrl-C. It comes before the file is named, as a note that fails after it
/// would make the caller name the file again; one that cannot be made only leaves the file out of that line.
void remember(const std::string& path)
{
    try {
        written.push_back(path);
    } catch (const std::bad_alloc&) {
        // Named all the same, as said above.
    }
}

std::string describe(NBCode code)
{
    switch (code) {
    case NBCode::WrongFileType:
        return "not a file of the expected type";
    case NBCode::FileNotFound:
        return "the file, or one that it names, does not exist";
    case NBCode::NoPoints:
        return "there is no visible point to write";
    default:
        return "failed with code " + std::to_string(static_cast<int>(code));
    }
}

/// Whether a complaint tells what became of a project's backups: it is about one ("site Support/site.nbp.bk1: cannot be
/// examined"), or names one, as the project's own lines about a restore from it do.
bool tellsOfBackup(std::string_view complaint)
{
    std::string lowercase(complaint);
    std::transform(lowercase.begin(), lowercase.end(), lowercase.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowercase.find(".nbp.bk") != std::string::npos;
}

/// The first complaint is the cause as a rule. But it may name only a temporary file, or something that the job went
/// on after, such as a damaged tile; so the one about `path` follows it, or else one about the file named last. Of a
/// file, the first complaint is told, since later ones as a rule follow from it. Then come those that tell what became
/// of a project's backups.
std::string explainCause(NBCode code, const std::string& path, const std::vector<Complaints>& heard)
{
    std::string why = heard.empty() ? describe(code) : heard.front().first;
    if (heard.size() > 1) {
        const auto ending = std::find_if(heard.begin(), heard.end() - 1,
                                         [&](const Complaints& about) { return subjectOf(about.first) == path; });
        const auto firstAboutIt = std::find_if(heard.begin(), ending, [&](const Complaints& about) {
            return subjectOf(about.first) == subjectOf(ending->first);
        });
        if (firstAboutIt != heard.begin())
            why += "; " + firstAboutIt->first;
    }
    // A damaged project fails for its backups too, and the user must learn what became of them: one may not be
    // examinable, or the project may have been saved meanwhile. The last complaint about the file itself may tell why
    // it fails in the end, such as memory that ran out while a backup was read.
    for (const Complaints& about : heard) {
        const bool endsIt = !about.last.empty() && subjectOf(about.last) == path;
        for (const std::string* line : {&about.first, &about.last}) {
            if ((tellsOfBackup(*line) || (line == &about.last && endsIt)) && why.find(*line) == std::string::npos)
                why += "; " + *line;
        }
    }
    const bool namesFile = subjectOf(why) != why;
    return namesFile ? why : path + ": " + why;
}

/// A project restored from its backup is told as such, and then the cause of the failure, from what came after the
/// restore: the damage that it mended is not why the job failed.
std::string explain(NBCode code, const std::string& path, const std::vector<Complaints>& heard)
{
    const auto restored =
        std::find_if(heard.rbegin(), heard.rend(), [](const Complaints& about) { return !about.restore.empty(); });
    if (restored == heard.rend())
        return explainCause(code, path, heard);

    const auto restoreRow = restored.base() - 1;
    std::vector<Complaints> before(heard.begin(), restoreRow);
    if (restoreRow->first != restoreRow->restore)
        before.push_back({restoreRow->first, {}, {}, {}});
    std::string told = before.empty() ? restoreRow->restore : explainCause(code, path, before);
    if (told.find(restoreRow->restore) == std::string::npos)
        told += "; " + restoreRow->restore;

    std::vector<Complaints> after(restoreRow + 1, heard.end());
    if (!restoreRow->afterRestore.empty())
        after.insert(after.begin(), {restoreRow->afterRestore, {}, {}, {}});
    return after.empty() ? told : told + "; " + explainCause(code, path, after);
}

} // namespace

std::string_view subjectOf(std::string_view complaint)
{
    return complaint.substr(0, complaint.find(": "));
}

void reportWritten(const std::string& path, std::string_view contents)
{
    remember(path);
    std::cout << path << ": " << contents << std::endl;
}

void reportWritten(const std::string& path, std::uint64_t points)
{
    remember(path);
    std::cout << path << ": " << points << " points" << std::endl;
}

void tellCancel()
{
    std::cerr << "nbexport: cancelled";
    for (std::size_t i = 0; i < written.size(); ++i)
        std::cerr << (i == 0 ? "; complete: " : ", ") << written[i];
    std::cerr << '\n';
}

void listenToLog()
{
    NBLog::getLogFile()->setSink([](std::string_view text, bool isDetail) {
        const std::string_view line = text.substr(0, text.find('\n'));
        if (isDetail)
            return;
        if (complaints.empty() || subjectOf(line) != subjectOf(complaints.back().first))
            complaints.push_back({std::string(line), {}, {}, {}});
        else
            complaints.back().last = line;
        add(complaints.back(), line);
    });
}

void requireSuccess(NBCode code, const std::wstring& path)
{
    const std::vector<Complaints> heard = std::exchange(complaints, {});
    if (code == NBCode::Cancelled)
        throw Cancelled();
    if (!isLoaded(code))
        throw std::runtime_error(explain(code, wideToUtf8(path), heard));
    for (const Complaints& about : heard) {
        std::cerr << "nbexport: warning: " << about.first << '\n';
        // A restore says where the damaged file went: a later complaint about the restored project must not hide it.
        if (!about.restore.empty() && about.restore != about.first && about.restore != about.last)
            std::cerr << "nbexport: warning: " << about.restore << '\n';
        if (!about.last.empty())
            std::cerr << "nbexport: warning: " << about.last << '\n';
    }
}

} // namespace Varnholt::Stratavox::Host
