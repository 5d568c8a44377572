"""Generator of the wrapper sources of vextra.diagram from the API description."""
