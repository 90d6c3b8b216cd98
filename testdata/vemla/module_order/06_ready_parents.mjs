// One awaiting leaf with two importers that become ready together: they run in the order they
// were first reached, each between the leaf's own later jobs.
import './06_ready_parents.dep_p1.mjs';
import './06_ready_parents.dep_p2.mjs';
print('root');
