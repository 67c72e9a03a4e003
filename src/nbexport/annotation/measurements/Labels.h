#pragma once

#include <nbexport/annotation/drawing/Icons.h>
#include <nbexport/annotation/measurements/AnchoredMeasurement.h>

namespace Varnholt::Stratavox::Project {

struct NoteRecord;

/// A title in a box, with a leader to the node's position.
class NBLabelBase : public AnchoredMeasurement
{
public:
    NBLabelBase(const NBEngineState* engineState, const std::wstring& name, const std::wstring& description);

    std::unique_ptr<alMeasurement> clone() const override;
    virtual std::wstring getLabelText() const { return getInfo().title; }
    std::wstring getValueText() const override { return getInfo().title; }
    bool isInView(const alCamera& camera) const override;
    bool hitTest(float x, float y, const alCamera* camera) override;
    /// Whether the position hits the anchor where the spherical projection puts it. False without that projection.
    virtual bool hitTestLabel(float x, float y, const alCamera* camera);
    /// Whether it hits the anchor where `camera` alone puts it.
    virtual bool hitTestLabelGlobal(float x, float y, const alCamera* camera);

protected:
    virtual IconKind getIconKind() const { return IconKind::None; }
    std::unique_ptr<alMeasurement> copyInto(std::unique_ptr<NBLabelBase> copy) const;

private:
    AnnotationBoxes draw(const Canvas& canvas, const alCamera& camera, bool hover) override;
    std::vector<NBVector3d> getHandles() const override { return {getTranslation()}; }
};

/// The label that a host makes for a point. It is neither saved nor moved by `transformBy`.
class NBPointLabel : public NBLabelBase
{
public:
    NBPointLabel(const NBEngineState* engineState, const std::wstring& name, const std::wstring& description);

    std::unique_ptr<alMeasurement> clone() const override;
};

/// The label that a user places, and the only one that project files store.
class NBNote : public NBPointLabel
{
public:
    explicit NBNote(const NBEngineState* engineState);

    void load(const NoteRecord& record);
    void onSave(CnbpMeasurements* measurements) const override;
    std::unique_ptr<alMeasurement> clone() const override;
    void transformBy(const NBTransform& transform) override { setPosition(transform * getPosition()); }

private:
    IconKind getIconKind() const override { return IconKind::Note; }
};

} // namespace Varnholt::Stratavox::Project
