#pragma once

#include <nbexport/engine/selection/ClipManagerNode.h>

namespace Varnholt::Stratavox {

class CnbpClipNode;

/// Fills a fresh element with a clip. The filters keep their sequence and are numbered from 0 without a gap, because
/// that number is how a reader finds each filter's limit box.
void writeClipNode(const ClipNode& clip, CnbpClipNode& element);

} // namespace Varnholt::Stratavox
