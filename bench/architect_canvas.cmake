# The modeler's canvas: opening and painting a large model against reading it
# and generating its script; the area repainted per panel move.
tessaly_add_bench(architect_canvas_bench ${CMAKE_CURRENT_LIST_DIR}/architect_canvas_bench.cpp)
target_link_libraries(architect_canvas_bench PRIVATE sqlarch_canvas bench_large_model)

# Connector lines routed round the panels: a drag step and routing every line
# again, against a full repaint of the same view.
tessaly_add_bench(link_routing_bench ${CMAKE_CURRENT_LIST_DIR}/link_routing_bench.cpp)
target_link_libraries(link_routing_bench PRIVATE sqlarch_canvas bench_large_model)
