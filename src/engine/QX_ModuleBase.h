// Base class of every processing module of the graph.
#pragma once

class QX_DSP_VST;

class QX_ModuleBase {
 public:
  explicit QX_ModuleBase(QX_DSP_VST* engine) : engine(engine) {}
  virtual ~QX_ModuleBase() = default;
  QX_ModuleBase(const QX_ModuleBase&) = delete;
  QX_ModuleBase& operator=(const QX_ModuleBase&) = delete;

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}

 protected:
  QX_DSP_VST* engine;
};
