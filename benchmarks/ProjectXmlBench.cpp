/*
 * Measures how fast the typed project parser reads a generated document, and how that compares
 * with Xerces reading the same file into a handler that does nothing. The document is built from
 * repeated surveys until it is about as large as asked, then written to disk. Each pass parses it
 * once in both ways, but only the typed parse counts as the iteration's time.
 */
#include "Harness.h"

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/projectfile/elements/CnbpDocument.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/TransformConversion.h>
#include <nbexport/projectfile/parser/CnbpParser.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <stdexcept>

namespace Varnholt::Stratavox::Bench {
namespace {

constexpr std::int64_t kMegabyte = 1'000'000;

/// What makes real projects large: scans, measurements and the meshes of markups.
void addSurvey(CnbpVarnholt& root, int index)
{
    constexpr int kMeshVertices = 12;
    // Dividing by 7, 3 and 11 mostly gives endless fractions, such as 0.142857... for index 1, so
    // the document is not filled with short round numbers.
    const NBVector3d position{500000 + index / 7.0, 5400000 + index / 3.0, index / 11.0};
    const std::wstring name = L"Station " + std::to_wstring(index);

    CnbpVoxelTreeRunTime* scan = root.getVoxelTreeNodes()->addVoxelTreeRunTime();
    scan->setId(name);
    setVector(scan->addVoxelTreeTranslation(), position);
    scan->addVisible();
    scan->addHasRGB();
    scan->addPath()->setValue(L"Site Support/" + name + L".nbs");

    CnbpAlDistance* distance = root.getMeasurements()->addAlDistance();
    setVector(distance->addPick1(), position);
    setVector(distance->addPick2(), position * 1.5);
    distance->addLineColor();
    distance->addNodeName()->setValue(name);
    // The position doubles as the Euler angles, since the transform only has to hold plausible
    // bulk, not a real orientation.
    transformToElement({NBRotationMatrix::fromEulerDegrees(position), position},
                       distance->addAnnotationInfo()->addLocalScanAnnotation()->addTransform());

    CnbpNBMarkup* markup = root.getMeasurements()->addNBMarkup();
    CnbpVertexList* vertices = markup->addVertexList();
    CnbpTriangleMesh* mesh = markup->addTriangleMesh();
    for (int i = 0; i < kMeshVertices; ++i) {
        setVector(vertices->addVertex(), position * (i + 1.0));
        mesh->addTriangle()->setV1(i);
    }
}

std::string documentOf(int surveys)
{
    CnbpVarnholt root;
    // `addSurvey` fetches these two elements with getters, so they must be there before the first
    // survey.
    root.addVoxelTreeNodes();
    root.addMeasurements();
    for (int index = 0; index < surveys; ++index)
        addSurvey(root, index);
    return toXml(root);
}

template <typename Work>
double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void scanWithEmptyHandler(const std::wstring& path)
{
    // The handler is declared first and so outlives the parser that points to it. Its callbacks
    // ignore content, but a fatal error is thrown.
    xercesc::HandlerBase handler;
    xercesc::SAXParser parser;
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    parser.parse(Filesystem::toNative(path).c_str());
}

void parseProjectXml(benchmark::State& state)
{
    constexpr int kProbe = 1000;
    const std::wstring path = outputPath(L"project.xml");
    // The probe gives the bytes per survey. If 1000 surveys took 2500000 bytes, 5 megabytes would
    // need 5 * 1000000 * 1000 / 2500000 = 2000. Multiplying first keeps the precision, and needs
    // 64 bits.
    const std::int64_t surveys = state.range(0) * kMegabyte * kProbe / std::ssize(documentOf(kProbe));
    std::ofstream(Filesystem::toNative(path), std::ios::binary) << documentOf(static_cast<int>(surveys));

    // Xerces must be initialized before a parser is made and terminated after the last one is
    // gone, so the pair encloses the loop.
    xercesc::XMLPlatformUtils::Initialize();
    double typedSeconds = 0;
    double xercesSeconds = 0;
    while (state.KeepRunning()) {
        CnbpDocument document;
        const double seconds = secondsOf([&] {
            if (!CnbpParser().parse(path, &document))
                throw std::runtime_error("cannot parse the document");
        });
        state.SetIterationTime(seconds);
        typedSeconds += seconds;
        // Both sums cover the same passes, so their quotient is a fair ratio.
        xercesSeconds += secondsOf([&] { scanWithEmptyHandler(path); });
    }
    xercesc::XMLPlatformUtils::Terminate();

    // The rate uses the file's real size, as the requested one is only met roughly. It must be
    // read before the file is removed.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Filesystem::fileSize(path).value()));
    state.counters["times_bare_xerces"] = typedSeconds / xercesSeconds;
    Filesystem::remove(path);
}

// At most 2.5 times Xerces alone, and the bytes per second must not fall with the size.
BENCHMARK(parseProjectXml)
    ->ArgName("megabytes")
    ->Arg(5)
    ->Arg(15)
    ->Arg(50)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Varnholt::Stratavox::Bench
