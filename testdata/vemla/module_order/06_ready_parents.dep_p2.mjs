import './06_ready_parents.dep_leaf.mjs';
print('p2');
Promise.resolve().then(() => print('p2 job'));
