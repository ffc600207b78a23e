#pragma once
// Steps every registered traffic agent once per physics step, in registration order. One per map
// scene, reached through Instance.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TrafficAgent;

class TrafficManager : public Component<TrafficManager> {
 public:
  static Ref<TrafficManager> Instance;

  // Appends; an agent already registered is not added twice.
  void Register(TrafficAgent& agent);
  // Nothing happens when the agent is not registered.
  void Unregister(TrafficAgent& agent);
  size_t AgentCount() const { return _agents.size(); }
  bool IsRegistered(const TrafficAgent& agent) const;

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  // Agents unregister themselves when destroyed, so the pointers never dangle.
  std::vector<TrafficAgent*> _agents;
};
