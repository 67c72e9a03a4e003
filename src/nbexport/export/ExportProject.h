#pragma once

#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/export/ExportFlags.h>
#include <nbexport/export/ExportJob.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <functional>
#include <memory>
#include <vector>

namespace Varnholt::Stratavox {

class NBEngineState;
class StagedFile;
class VoxelContainer;
class VoxelTreeRunTime;

namespace Export {

class E57Exporter;
class OutputFrame;
class PtsWriter;
struct PtsLayout;

/// Writes the visible points of a project to one PTS or E57 file (see docs/output-formats.md).
///
/// The progress runs from 0 to 99 and ends at `kFinishedProgress`. The file appears only when the result is success;
/// after a failure or a cancel, whatever was at its path is untouched. A path with another extension is success too,
/// but writes nothing and leaves the progress at 0. An E57 file whose point sets would be named by a file name that is
/// no UTF-8 is refused before any work.
class ExportProject : public ExportJob
{
public:
    static constexpr int kFinishedProgress = 200;
    /// A run begins by waiting this long, which gives the host's progress dialog time to appear.
    static constexpr std::chrono::milliseconds kOpeningPause{1000};

    /// The state must outlive the job and must not change while it runs. `exportFlags` are `ExportFlags`.
    ExportProject(NBEngineState* state, int exportFlags, const std::wstring& path);
    ~ExportProject() override;

    void start() override { Entry(); }
    /// The run. Returns null.
    void* Entry();

    using ExportJob::setProgress;

    /// Writes one scan into the file of the running job. False when the run must stop: it is cancelled or has failed.
    virtual bool exportScan(VoxelTreeRunTime* scan);

    /// Counts the containers that the progress is measured against.
    void calculateTotalIntersectingNodes();

    std::int64_t getTotalExportedPoints() const { return m_totalPoints; }

protected:
    void startLongRunningProcess() override { setCurrentRunningProcess(this); }

    /// For an `exportScan` that chooses containers itself: writes the visible points of one container of `scan`.
    /// `mayGoOn` tells whether that worked. The base class's `exportScan` is faster, as it reads ahead on other
    /// threads.
    void exportSingleLeaf(VoxelContainer* container, VoxelTreeRunTime* scan);
    /// For an `exportScan` that chooses points itself: writes one as a point of `scan`, visible or not. Position and
    /// normal are in the `frameFor` that scan. `rgba` points to red, green, blue and intensity, each from 0 to 255.
    /// `mayGoOn` tells whether that worked.
    void writePointToFile(VoxelTreeRunTime* scan, const NBVector3d& position, const NBVector3d& normal,
                          const int* rgba);

    /// Registers the job, waits out the opening pause and sets the title.
    void beginRun(std::wstring dialogTitle);
    /// Calls `writeScans`, which opens a writer and fills it. Then keeps the file or discards it, and ends the run.
    void completeRun(const std::function<void()>& writeScans);

    /// Creates the output as an E57 file. The writer lives until the run ends.
    E57Exporter& openE57Writer(bool cartesianGrid);
    /// The frame in which `exportScan` writes the points of a scan.
    virtual OutputFrame frameFor(const VoxelTreeRunTime& scan) const;
    /// Completes the file and puts it in its place, unless the job is cancelled or has failed.
    void closeOutput();
    /// Whether the job is neither cancelled nor has failed, in its writer or otherwise.
    bool mayGoOn() const;
    /// Adds to the total and shows it in the progress text, rounded down to a multiple of `shownStep`.
    /// True when the text has changed.
    bool countPoints(std::size_t count, std::int64_t shownStep);

    NBEngineState& getEngineState() const { return *m_state; }
    const std::wstring& getOutputPath() const { return m_path; }
    int getIntersectionNodeCount(VoxelTreeRunTime* scan) const;

private:
    struct Leaf;

    void exportAllScans();
    /// An E57 file records the names of its point sets as text: its own name when the scans are merged, else each
    /// scan file's. False, with the job failed and a log line, when such a name is no UTF-8 and cannot become text.
    bool recordsItsNames();
    void openWriter();
    std::string getWriteFailure() const;

    bool hasFlag(int flag) const { return (m_exportFlags & flag) != 0; }
    std::vector<const VoxelContainer*> containersInLimitBox(const VoxelTreeRunTime& scan) const;
    PtsLayout ptsLayoutFor(const VoxelTreeRunTime& scan) const;
    void prepareLeaf(const VoxelContainer& container, const OutputFrame& frame, Leaf& leaf) const;
    bool writeLeaf(const Leaf& leaf, const VoxelTreeRunTime& scan);
    bool writePointsToE57(const Leaf& leaf, const VoxelTreeRunTime& scan);
    bool ensurePointSet(const VoxelTreeRunTime& scan);
    void reportPoints(std::size_t count);

    NBEngineState* m_state;
    int m_exportFlags;
    std::wstring m_path;
    ExportFileFormat m_format;
    double m_unitScale = 1.0;

    std::atomic<std::int64_t> m_totalPoints{0};
    int m_containersToExport = 0;
    int m_containersExported = 0;

    std::unique_ptr<Leaf> m_singleLeaf; ///< Keeps its storage from one single container or point to the next.
    std::unique_ptr<StagedFile> m_output;
    std::unique_ptr<PtsWriter> m_ptsWriter;
    std::unique_ptr<E57Exporter> m_e57Writer;
};

} // namespace Export
} // namespace Varnholt::Stratavox
