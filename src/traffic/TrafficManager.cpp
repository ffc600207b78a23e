#include "traffic/TrafficManager.h"

#include <algorithm>

#include "traffic/TrafficAgent.h"

Ref<TrafficManager> TrafficManager::Instance;

void TrafficManager::Awake() { Instance = this; }

void TrafficManager::Register(TrafficAgent& agent) {
  if (!IsRegistered(agent)) _agents.push_back(&agent);
}

void TrafficManager::Unregister(TrafficAgent& agent) {
  auto it = std::find(_agents.begin(), _agents.end(), &agent);
  if (it != _agents.end()) _agents.erase(it);
}

bool TrafficManager::IsRegistered(const TrafficAgent& agent) const {
  return std::find(_agents.begin(), _agents.end(), &agent) != _agents.end();
}

void TrafficManager::FixedUpdate() {
  // Agents leave the list from contact events and destruction, never from inside AgentUpdate.
  for (TrafficAgent* agent : _agents) agent->AgentUpdate();
}

void TrafficManager::OnDestroy() { _agents.clear(); }
